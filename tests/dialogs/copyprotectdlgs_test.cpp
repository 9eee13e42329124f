// The small copy-protect dialogs driven as a person would on a headless sheet context with a model
// copy that switches copy protect on and has rules of its own: the share-number start dialog (for
// the copy-protect share number and, from the header/footer dialog's button, the header/footer
// numbering), the string and pattern dialog, and the two colour dialogs; the rules' messages, the
// refused values put back, greyed controls, Cancel, Default, pictures, and the settings made in the
// dialogs printed by zedq-print (PJL values, and the driver's pattern stream).
#include "copyprotect_fixture.h"

#include "dialogs/devoverlaydlgs.h"
#include "overlay/copyprotectdlgs.h"

namespace {

using namespace cptest;

LONG Long(const void* field) {
  LONG v;
  std::memcpy(&v, field, sizeof v);
  return v;
}
SHORT Short(const void* field) {
  SHORT v;
  std::memcpy(&v, field, sizeof v);
  return v;
}
void PutShortField(SHORT* field, SHORT v) {
  std::memcpy(field, &v, sizeof v);
}
std::string Pjl(const pxl::Document& doc) {
  std::string pjl;
  for (const std::string& line : doc.pjlLines()) pjl += line + "\n";
  return pjl;
}

// --- Share-number start dialog ---------------------------------------------------------------------

using ShareNumberTest = CopyProtectTest;

TEST_F(ShareNumberTest, TheCopyProtectStartNumberTypedPreviewedCheckedAndPrinted) {
  work().ShareNumberDlgTarget = SHARE_NUMBER_TARGET_COPY_PROTECT;
  LONG start = 25, digits = 0, hfStart = 42;
  std::memcpy(&oem().dwStartNumber, &start, 4);
  std::memcpy(&oem().bDigit, &digits, 4);
  std::memcpy(&oem().dwHFE_StartNumber, &hfStart, 4);
  std::u16string edit, fixedPreview, neededPreview, cut, emptied;
  LONG afterCut = 0, afterEmpty = 0;
  bool stayed = false, focused = false;
  std::u16string message;
  const size_t before = Logged();
  std::u16string caption;
  zplat::PushDialogScript([&](HWND d) {
    WCHAR title[64] = {};
    GetWindowTextW(d, title, 64);
    caption = title;
    edit = Text(d, 2109);
    fixedPreview = Text(d, 2169);
    zplat::Click(GetDlgItem(d, 2168));
    zplat::PumpMessages();
    neededPreview = Text(d, 2169);
    // Letters after digits are cut off; a leading letter empties the edit and stores nothing.
    TypeInto(d, 2109, u"12ab");
    cut = Text(d, 2109);
    afterCut = Long(&oem().dwStartNumber);
    TypeInto(d, 2109, u"x");
    emptied = Text(d, 2109);
    afterEmpty = Long(&oem().dwStartNumber);
    zplat::Click(GetDlgItem(d, IDOK));
    zplat::PumpMessages();
    stayed = IsWindow(d);
    focused = GetFocus() == GetDlgItem(d, 2109);
    message = LastMessage(before);
    TypeInto(d, 2109, u"777");
    zplat::Click(GetDlgItem(d, 2167));
    Picture(d, "share-number-dialog.png");
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(1, OpenShareNumberDlg(nullptr, &page_));
  EXPECT_EQ(u"Distribution Number", caption);  // the model's texts
  EXPECT_EQ(u"25", edit);
  EXPECT_EQ(u"00000025", fixedPreview);
  EXPECT_EQ(u"25", neededPreview);
  EXPECT_EQ(u"12", cut);
  EXPECT_EQ(12, afterCut);
  EXPECT_EQ(u"", emptied);
  EXPECT_EQ(12, afterEmpty);
  // OK on an empty edit: the range message with the range the dialog accepts (not the model's
  // narrower copy-protect limits), the focus on the edit.
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(focused);
  EXPECT_NE(std::u16string::npos, message.find(u"from 1 to 99999999.")) << Narrow(message);
  EXPECT_EQ(777, Long(&oem().dwStartNumber));
  EXPECT_EQ(0, Long(&oem().bDigit));
  EXPECT_EQ(42, Long(&oem().dwHFE_StartNumber));  // the header/footer numbering stays

  // The share number comes out in the job header.
  oem().bCopyProtect = 1;
  oem().bDistributionNumber = 1;
  const pxl::Document doc = Print("share-number");
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_NE(std::string::npos, Pjl(doc).find("@PJL SET CPSTARTNUMBER=777")) << Pjl(doc);
}

TEST_F(ShareNumberTest, CancelPutsBackWhatEachKeystrokeStored) {
  work().ShareNumberDlgTarget = SHARE_NUMBER_TARGET_COPY_PROTECT;
  LONG start = 25, digits = 0;
  std::memcpy(&oem().dwStartNumber, &start, 4);
  std::memcpy(&oem().bDigit, &digits, 4);
  LONG typed = 0;
  zplat::PushDialogScript([&](HWND d) {
    TypeInto(d, 2109, u"4321");
    typed = Long(&oem().dwStartNumber);
    zplat::Click(GetDlgItem(d, 2168));
    zplat::Click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(2, OpenShareNumberDlg(nullptr, &page_));
  EXPECT_EQ(4321, typed);
  EXPECT_EQ(25, Long(&oem().dwStartNumber));
  EXPECT_EQ(0, Long(&oem().bDigit));
}

// Two share-number dialogs open at once (the second opened while the first is still up) keep their
// own data: each Cancel puts back what its own dialog found, not what the other one found.
TEST_F(ShareNumberTest, TwoOpenAtOnceEachCancelToWhatItFound) {
  work().ShareNumberDlgTarget = SHARE_NUMBER_TARGET_COPY_PROTECT;
  LONG start = 25, digits = 0;
  std::memcpy(&oem().dwStartNumber, &start, 4);
  std::memcpy(&oem().bDigit, &digits, 4);
  LONG afterSecond = 0;
  INT_PTR second = 0;
  zplat::PushDialogScript([&](HWND first) {
    TypeInto(first, 2109, u"4321");
    zplat::PushDialogScript([&](HWND d) {
      TypeInto(d, 2109, u"999");
      zplat::Click(GetDlgItem(d, IDCANCEL));
    });
    second = OpenShareNumberDlg(first, &page_);
    afterSecond = Long(&oem().dwStartNumber);
    zplat::Click(GetDlgItem(first, IDCANCEL));
  });
  EXPECT_EQ(2, OpenShareNumberDlg(nullptr, &page_));
  EXPECT_EQ(2, second);
  EXPECT_EQ(4321, afterSecond);               // the second dialog's Cancel: what it found
  EXPECT_EQ(25, Long(&oem().dwStartNumber));  // the first dialog's Cancel: what it found
}

TEST_F(ShareNumberTest, FromTheHeaderFooterDialogItEditsTheHeaderFooterNumbering) {
  LONG start = 42, cpStart = 5, cpDigits = 1;
  std::memcpy(&oem().dwHFE_StartNumber, &start, 4);
  oem().bHFE_Digit = 0;
  std::memcpy(&oem().dwStartNumber, &cpStart, 4);
  std::memcpy(&oem().bDigit, &cpDigits, 4);
  std::u16string shownBefore, shownAfter, innerEdit, innerPreview, afterDefault;
  bool buttonShown = false;
  LONG hfStart = 0, cpStartInside = 0;
  INT_PTR inner = 0;
  zplat::PushDialogScript([&](HWND hf) {
    shownBefore = Text(hf, 2250);
    buttonShown = IsWindowVisible(GetDlgItem(hf, 2251)) && Enabled(hf, 2251);
    zplat::PushDialogScript([&](HWND d) {
      innerEdit = Text(d, 2109);
      innerPreview = Text(d, 2169);
      TypeInto(d, 2109, u"7");
      zplat::Click(GetDlgItem(d, 1032));  // Default: the model's header/footer start number
      afterDefault = Text(d, 2109);
      TypeInto(d, 2109, u"9");
      zplat::Click(GetDlgItem(d, 2168));
      zplat::Click(GetDlgItem(d, IDOK));
    });
    const size_t opened = zplat::DialogLog().size();
    zplat::Click(GetDlgItem(hf, 2251));
    zplat::PumpMessages();
    if (zplat::DialogLog().size() > opened) inner = zplat::DialogLog().back().result;
    shownAfter = Text(hf, 2250);
    hfStart = Long(&oem().dwHFE_StartNumber);
    cpStartInside = Long(&oem().dwStartNumber);
    zplat::Click(GetDlgItem(hf, IDCANCEL));
  });
  OpenHeaderFooterDetailDlg(nullptr, &page_);
  EXPECT_TRUE(buttonShown);
  EXPECT_EQ(u"00000042", shownBefore);
  EXPECT_EQ(1, inner);
  EXPECT_EQ(u"42", innerEdit);
  EXPECT_EQ(u"00000042", innerPreview);
  EXPECT_EQ(std::to_string(Long(&GetDefaultOemDev()->dwHFE_StartNumber)), Narrow(afterDefault));
  EXPECT_EQ(9, hfStart);
  EXPECT_EQ(u"9", shownAfter);  // shown again with the digits flag the dialog set
  EXPECT_EQ(5, cpStartInside);  // the copy-protect share number stays
  EXPECT_EQ(1, Long(&oem().bDigit));
  EXPECT_EQ(SHARE_NUMBER_TARGET_HEADER_FOOTER, +work().ShareNumberDlgTarget);
}

TEST_F(ShareNumberTest, AReadOnlySheetGreysTheValues) {
  context_->dwPermission = 0;
  work().ShareNumberDlgTarget = SHARE_NUMBER_TARGET_COPY_PROTECT;
  std::vector<int> enabled;
  zplat::PushDialogScript([&](HWND d) {
    for (int id : {2165, 2109, 2110, 2166, 2167, 2168, 2088, 2169, 1032, IDOK, IDCANCEL})
      if (Enabled(d, id)) enabled.push_back(id);
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(1, OpenShareNumberDlg(nullptr, &page_));
  EXPECT_EQ((std::vector<int>{IDOK, IDCANCEL}), enabled);
}

TEST(ShareNumberFormat, EightDigitsOrTheDigitsNeeded) {
  struct Case {
    LONG digits, number;
    std::u16string text;
  };
  for (const Case& c : {Case{0, 25, u"00000025"}, Case{1, 25, u"25"}, Case{0, 99999999, u"99999999"},
                        Case{7, 1, u"1"}, Case{0, 1, u"00000001"}}) {
    WCHAR text[16] = {};
    FormatShareNumber(c.digits, text, c.number);
    EXPECT_EQ(c.text, std::u16string(text)) << c.number;
  }
}

// --- String and pattern dialog ---------------------------------------------------------------------

class CopyProtectStringDlgTest : public CopyProtectTest {
 protected:
  void SetUp() override {
    kind_ = Kind::DriverString;
    CopyProtectTest::SetUp();
  }
};

TEST_F(CopyProtectStringDlgTest, ChoicesGoIntoTheSettingsAndDefaultResetsOnlyStringAndPattern) {
  oem().nStampType = 0;
  oem().nFixedStamp = 1;
  oem().nBackPattern = 2;
  oem().nAngle = 2;
  std::u16string string0, pattern0, stringDefault, patternDefault;
  BYTE fixedChosen = 0, patternChosen = 0;
  std::vector<std::u16string> strings;
  size_t messages = 0;
  zplat::PushDialogScript([&](HWND d) {
    strings = Items(d, COPYPROTECT_STRING_COMBO);
    string0 = Shown(d, COPYPROTECT_STRING_COMBO);
    pattern0 = Shown(d, COPYPROTECT_PATTERN_COMBO);
    const size_t before = Logged();
    Choose(d, COPYPROTECT_STRING_COMBO, u"Own Text");
    fixedChosen = oem().nFixedStamp;
    Choose(d, COPYPROTECT_PATTERN_COMBO, u"Waves");
    patternChosen = oem().nBackPattern;
    messages = Logged() - before;
    Picture(d, "copyprotect-string-dialog.png");
    zplat::Click(GetDlgItem(d, 1032));
    stringDefault = Shown(d, COPYPROTECT_STRING_COMBO);
    patternDefault = Shown(d, COPYPROTECT_PATTERN_COMBO);
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(1, OpenCopyProtectStringDlg(nullptr, &page_));
  EXPECT_EQ((std::vector<std::u16string>{u"Copy", u"Copy Prohibited", u"Own Text"}), strings);
  EXPECT_EQ(u"Copy Prohibited", string0);
  EXPECT_EQ(u"Dots", pattern0);
  EXPECT_EQ(COPYPROTECT_FIXED_STAMP_CUSTOM, fixedChosen);
  EXPECT_EQ(5, patternChosen);
  EXPECT_EQ(0u, messages);  // the rules have nothing against these choices
  // Default: string and pattern of the model's defaults; the angle keeps its value.
  EXPECT_EQ(u"Copy Prohibited", stringDefault);
  EXPECT_EQ(u"Plain", patternDefault);
  EXPECT_EQ(+GetDefaultOemDev()->nFixedStamp, +oem().nFixedStamp);
  EXPECT_EQ(+GetDefaultOemDev()->nBackPattern, +oem().nBackPattern);
  EXPECT_EQ(2, Short(&oem().nAngle));
}

TEST_F(CopyProtectStringDlgTest, AReadOnlySheetGreysBothCombosAndCancelRestores) {
  context_->dwPermission = 0;
  oem().nFixedStamp = 1;
  oem().nBackPattern = 2;
  std::vector<int> enabled;
  zplat::PushDialogScript([&](HWND d) {
    for (int id : {2367, COPYPROTECT_STRING_COMBO, 2154, COPYPROTECT_PATTERN_COMBO, 1032, IDOK, IDCANCEL})
      if (Enabled(d, id)) enabled.push_back(id);
    oem().nBackPattern = 5;  // whatever happened meanwhile, Cancel puts back the snapshot
    zplat::Click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(2, OpenCopyProtectStringDlg(nullptr, &page_));
  EXPECT_EQ((std::vector<int>{IDOK, IDCANCEL}), enabled);
  EXPECT_EQ(2, +oem().nBackPattern);
}

// The string and the pattern chosen in the dialog are what the driver's pattern carries: jobs that
// differ only in the string, or only in the pattern, give different pattern streams.
TEST_F(CopyProtectStringDlgTest, TheChosenStringAndPatternReachThePrintedPatternStream) {
  const char16_t own[] = u"ZQ";
  std::memset(oem().szCPText, 0, sizeof oem().szCPText);
  std::memcpy(oem().szCPText, own, sizeof own);
  oem().bCopyProtect = 1;
  struct Job {
    const char16_t* string;
    const char16_t* pattern;
    const char* name;
  };
  const Job jobs[] = {{u"Own Text", u"Dots", "own-text"},
                      {u"Copy Prohibited", u"Dots", "prohibited"},
                      {u"Copy Prohibited", u"Waves", "prohibited-waves"}};
  std::vector<std::string> bodies;
  for (const Job& job : jobs) {
    zplat::PushDialogScript([&](HWND d) {
      Choose(d, COPYPROTECT_STRING_COMBO, job.string);
      Choose(d, COPYPROTECT_PATTERN_COMBO, job.pattern);
      zplat::Click(GetDlgItem(d, IDOK));
    });
    ASSERT_EQ(1, OpenCopyProtectStringDlg(nullptr, &page_));
    const pxl::Document doc = Print(job.name);
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    size_t runs = 0;
    for (const pxl::Operator* op : doc.all("ExecStream"))
      runs += op->has("StreamName") && op->text("StreamName") == "CP0";
    EXPECT_GE(runs, 1u);
    ASSERT_NO_THROW(doc.streamBody("CP0"));
    // The pattern's picture: the data of every operator of its stream.
    std::string body;
    for (const pxl::Operator& op : doc.streamBody("CP0").ops) body.append(op.data.begin(), op.data.end());
    EXPECT_FALSE(body.empty());
    bodies.push_back(body);
  }
  ASSERT_EQ(3u, bodies.size());
  EXPECT_NE(bodies[0], bodies[1]);  // the string
  EXPECT_NE(bodies[1], bodies[2]);  // the pattern
}

// --- Colour dialogs --------------------------------------------------------------------------------

using ColourDlgTest = CopyProtectTest;

TEST_F(ColourDlgTest, PatternColourDensityAndContrastWithTheirChecksAndThePrintedValues) {
  PutShortField(&oem().nCPE_CP_Color, 1);
  PutShortField(&oem().nCPE_CP_Density, 0);
  PutShortField(&oem().nCPE_CP_Contrast, 0);
  std::u16string light, dark, colourRefused, densityEdit;
  std::vector<std::u16string> colours, messages;
  SHORT colourAfterRefusal = 0, contrastAfterTyping = 0, densityAfterSlide = 0;
  LRESULT trackAfterTyping = 0, trackAfterSlide = 0;
  bool stayedOnContrast = false;
  zplat::PushDialogScript([&](HWND d) {
    colours = Items(d, 2092);
    light = Text(d, 2097);
    dark = Text(d, 2098);
    Choose(d, 2092, u"Magenta");
    size_t before = Logged();
    Choose(d, 2092, u"Cyan");
    messages.push_back(LastMessage(before));
    colourRefused = Shown(d, 2092);
    colourAfterRefusal = Short(&oem().nCPE_CP_Color);
    // Moving the density slider moves edit, up-down and setting together.
    SendDlgItemMessageW(d, 2094, TBM_SETPOS, TRUE, 2);
    SendMessageW(d, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 2),
                 reinterpret_cast<LPARAM>(GetDlgItem(d, 2094)));
    zplat::PumpMessages();
    densityEdit = Text(d, 2095);
    densityAfterSlide = Short(&oem().nCPE_CP_Density);
    trackAfterSlide = SendDlgItemMessageW(d, 2094, TBM_GETPOS, 0, 0);
    // A contrast of 5 is neither stored nor slid; OK then warns and returns to the edit.
    TypeInto(d, 2101, u"5");
    contrastAfterTyping = Short(&oem().nCPE_CP_Contrast);
    trackAfterTyping = SendDlgItemMessageW(d, 2100, TBM_GETPOS, 0, 0);
    before = Logged();
    zplat::Click(GetDlgItem(d, IDOK));
    messages.push_back(LastMessage(before));
    stayedOnContrast = IsWindow(d) && GetFocus() == GetDlgItem(d, 2101);
    TypeInto(d, 2101, u"-2");
    Picture(d, "copyprotect-pattern-colour-dialog.png");
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(1, OpenUCopyCAdjustDlg(nullptr, &page_));
  EXPECT_EQ((std::vector<std::u16string>{u"Black", u"Magenta", u"Cyan"}), colours);
  // The model's density range -2 to 2 in the labels' own formats.
  EXPECT_EQ(u"Light (-2)", light);
  EXPECT_EQ(u"Dark (+2)", dark);
  EXPECT_NE(std::u16string::npos, messages[0].find(u"Cyan patterns need A5 paper.")) << Narrow(messages[0]);
  EXPECT_EQ(u"Magenta", colourRefused);
  EXPECT_EQ(6, colourAfterRefusal);
  EXPECT_EQ(u"2", densityEdit);
  EXPECT_EQ(2, densityAfterSlide);
  EXPECT_EQ(2, trackAfterSlide);
  EXPECT_EQ(0, contrastAfterTyping);
  EXPECT_EQ(0, trackAfterTyping);
  EXPECT_NE(std::u16string::npos, messages[1].find(u"Enter a contrast from -2 to 2.")) << Narrow(messages[1]);
  EXPECT_TRUE(stayedOnContrast);
  EXPECT_EQ(6, Short(&oem().nCPE_CP_Color));
  EXPECT_EQ(2, Short(&oem().nCPE_CP_Density));
  EXPECT_EQ(-2, Short(&oem().nCPE_CP_Contrast));

  // The colour, density and contrast come out in the job header.
  oem().bCopyProtect = 1;
  oem().bStamp = 1;
  oem().bCompositeMethod = 1;
  const pxl::Document doc = Print("pattern-colour");
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  const std::string pjl = Pjl(doc);
  EXPECT_NE(std::string::npos, pjl.find("@PJL SET COPYPROTECT=ON")) << pjl;
  EXPECT_NE(std::string::npos, pjl.find("@PJL SET CPCOLOR=MAGENTA")) << pjl;
  EXPECT_NE(std::string::npos, pjl.find("@PJL SET CPDENSITY=DENSITYD2")) << pjl;
  EXPECT_NE(std::string::npos, pjl.find("@PJL SET CPCONTRAST=CONTRASTM2")) << pjl;
}

TEST_F(ColourDlgTest, CancelRestoresAndDefaultTakesTheModelsValues) {
  PutShortField(&oem().nCPE_CP_Color, 7);
  PutShortField(&oem().nCPE_CP_Density, -1);
  PutShortField(&oem().nCPE_CP_Contrast, 1);
  zplat::PushDialogScript([&](HWND d) {
    Choose(d, 2092, u"Magenta");
    TypeInto(d, 2095, u"2");
    TypeInto(d, 2101, u"-1");
    zplat::Click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(2, OpenUCopyCAdjustDlg(nullptr, &page_));
  EXPECT_EQ(7, Short(&oem().nCPE_CP_Color));
  EXPECT_EQ(-1, Short(&oem().nCPE_CP_Density));
  EXPECT_EQ(1, Short(&oem().nCPE_CP_Contrast));

  std::u16string density;
  zplat::PushDialogScript([&](HWND d) {
    zplat::Click(GetDlgItem(d, 1032));
    density = Text(d, 2095);
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(1, OpenUCopyCAdjustDlg(nullptr, &page_));
  const OEMDEV* def = GetDefaultOemDev();
  EXPECT_EQ(Short(&def->nCPE_CP_Color), Short(&oem().nCPE_CP_Color));
  EXPECT_EQ(Short(&def->nCPE_CP_Density), Short(&oem().nCPE_CP_Density));
  EXPECT_EQ(Short(&def->nCPE_CP_Contrast), Short(&oem().nCPE_CP_Contrast));
  EXPECT_EQ(std::to_string(Short(&def->nCPE_CP_Density)), Narrow(density));
}

TEST_F(ColourDlgTest, StampColourAndDensity) {
  PutShortField(&oem().nCPE_SS_Color, 1);
  PutShortField(&oem().nCPE_SS_Density, 0);
  std::u16string light, dark;
  std::u16string message;
  bool stayed = false;
  std::vector<int> enabled;
  zplat::PushDialogScript([&](HWND d) {
    light = Text(d, 2111);
    dark = Text(d, 2112);
    Choose(d, 2105, u"Cyan");
    TypeInto(d, 2109, u"9");  // out of the model's range: not stored
    const size_t before = Logged();
    zplat::Click(GetDlgItem(d, IDOK));
    message = LastMessage(before);
    stayed = IsWindow(d) && GetFocus() == GetDlgItem(d, 2109);
    TypeInto(d, 2109, u"-1");
    Picture(d, "copyprotect-stamp-colour-dialog.png");
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(1, OpenPspCAdjustDlg(nullptr, &page_));
  // Without texts of their own the labels show the plain minimum and the signed maximum.
  EXPECT_EQ(u"-2", light);
  EXPECT_EQ(u"+2", dark);
  EXPECT_NE(std::u16string::npos, message.find(u"Enter a density from -2 to 2.")) << Narrow(message);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(7, Short(&oem().nCPE_SS_Color));
  EXPECT_EQ(-1, Short(&oem().nCPE_SS_Density));

  // The stamp composition prints the stamp's colour and density (and no contrast).
  oem().bCopyProtect = 1;
  oem().bStamp = 1;
  oem().bCompositeMethod = 0;
  PutShortField(&oem().nCPE_CP_Contrast, 2);
  const pxl::Document doc = Print("stamp-colour");
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  const std::string pjl = Pjl(doc);
  EXPECT_NE(std::string::npos, pjl.find("@PJL SET CPCOLOR=CYAN")) << pjl;
  EXPECT_NE(std::string::npos, pjl.find("@PJL SET CPDENSITY=DENSITYL1")) << pjl;
  EXPECT_NE(std::string::npos, pjl.find("@PJL SET CPCONTRAST=CONTRASTN")) << pjl;

  // A read-only sheet greys every value and Default.
  context_->dwPermission = 0;
  zplat::PushDialogScript([&](HWND d) {
    for (int id : {2104, 2105, 2106, 2108, 2109, 2110, 2111, 2112, 1032, IDOK, IDCANCEL})
      if (Enabled(d, id)) enabled.push_back(id);
    zplat::Click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(2, OpenPspCAdjustDlg(nullptr, &page_));
  EXPECT_EQ((std::vector<int>{IDOK, IDCANCEL}), enabled);
}

// A printer of a monochrome driver: both colour dialogs grey their colour while density and
// contrast stay editable and are stored.
TEST_F(ColourDlgTest, TheMonochromeDriverGreysOnlyTheColour) {
  const std::u16string drivers =
      u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\";
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, (drivers + u"QN450-3 PCL XL Mono").c_str(), 0,
                                           nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  RegCloseKey(key);
  zplat::test::PrinterSetup setup;
  setup.driver = u"QN450-3 PCL XL Mono";
  zplat::test::MakePrinter(u"Mono printer", setup);
  zplat::test::OpenedPrinter mono(PRINTER_ALL_ACCESS, u"Mono printer");
  ASSERT_NE(nullptr, mono.get());
  context_->hPrinter = mono.get();
  lstrcpyW(context_->szPrinterName, u"Mono printer");
  PutShortField(&oem().nCPE_CP_Density, 0);
  PutShortField(&oem().nCPE_CP_Contrast, 0);
  PutShortField(&oem().nCPE_SS_Density, 0);

  struct Case {
    INT_PTR (*open)(HWND, LPPROPSHEETPAGEW);
    std::vector<int> greyed, editable;
    int densityEdit;
  };
  const Case cases[] = {
      {OpenUCopyCAdjustDlg, {2091, 2092}, {2093, 2094, 2095, 2096, 2099, 2100, 2101, 2102, 1032}, 2095},
      {OpenPspCAdjustDlg, {2104, 2105}, {2106, 2108, 2109, 2110, 1032}, 2109},
  };
  for (const Case& c : cases) {
    std::vector<int> enabled, disabled;
    zplat::PushDialogScript([&](HWND d) {
      for (int id : c.greyed)
        if (Enabled(d, id)) enabled.push_back(id);
      for (int id : c.editable)
        if (!Enabled(d, id)) disabled.push_back(id);
      TypeInto(d, c.densityEdit, u"1");
      zplat::Click(GetDlgItem(d, IDOK));
    });
    EXPECT_EQ(1, c.open(nullptr, &page_)) << c.densityEdit;
    EXPECT_EQ(std::vector<int>{}, enabled) << c.densityEdit;
    EXPECT_EQ(std::vector<int>{}, disabled) << c.densityEdit;
  }
  EXPECT_EQ(1, Short(&oem().nCPE_CP_Density));
  EXPECT_EQ(1, Short(&oem().nCPE_SS_Density));
  context_->hPrinter = printer_->get();
}

}  // namespace
