// Value formatters of finishing, perfect binding and image shift; of stamps, numbering, date and
// time, header and footer and the monochrome steps; and of the copy-protect pattern.
#include "format_fixture.h"

namespace pjlfmt {
namespace {

class FinishValues : public FormatterTest {};
class MarkValues : public FormatterTest {};
class CopyProtectValues : public FormatterTest {};

TEST_F(FinishValues, StapleAndPunch) {
  struct Row {
    BYTE staple, mode, centerFold;
    std::string text;
  } staples[] = {
      {1, 3, 0, "LEFT1POINT"}, {1, 4, 1, "RIGHT1POINT"}, {1, 5, 0, "ANY2POINT"}, {1, 7, 0, "ANY2POINT"},
      {1, 8, 0, "OFF"},        {0, 3, 1, "CENTER"},      {0, 3, 0, "OFF"},
  };
  for (const Row& r : staples) {
    oem->bStaple = r.staple;
    oem->nStapleMode = r.mode;
    oem->bCenterStapleFold = r.centerFold;
    EXPECT_EQ(Show("Staple"), r.text) << int(r.staple) << " " << int(r.mode);
  }
  struct Punch {
    BYTE on, number;
    std::string text;
  } punches[] = {{1, 1, "2"},   {1, 2, "3"},    {1, 3, "4"},   {1, 4, "2"},  {1, 5, "2"},  {1, 6, "2"},
                 {1, 7, "3"},   {1, 8, "3"},    {1, 9, "3"},   {1, 10, "4"}, {1, 11, "4"}, {1, 12, "4"},
                 {1, 0, "OFF"}, {1, 13, "OFF"}, {0, 1, "OFF"}, {0, 8, "OFF"}};
  for (const Punch& p : punches) {
    oem->bPunch = p.on;
    oem->nPunchNum = p.number;
    EXPECT_EQ(Show("HolePunch"), p.text) << int(p.number);
  }
  EXPECT_EQ(Show("Staple", true), "<none>");
}

TEST_F(FinishValues, BindingAndDuplex) {
  struct Row {
    BYTE binding;
    std::string text;
  } rows[] = {{1, "RIGHT"}, {5, "RIGHT"}, {16, "RIGHT"}, {2, "TOP"}, {6, "TOP"}, {17, "TOP"}, {0, "LEFT"}, {15, "LEFT"}};
  for (const Row& r : rows) {
    oem->nBinding = r.binding;
    EXPECT_EQ(Show("Binding"), r.text) << int(r.binding);
  }
  // Automatic binding resolves to the left or top edge, never the right.
  oem->nBinding = 14;
  oem->nPaperSize = oem->nOutPaperSize = 9;
  for (BYTE orientation : {1, 2}) {
    oem->nOrientation = orientation;
    EXPECT_NE(Show("Binding"), "RIGHT");
  }
  struct Sides {
    BYTE duplex;
    LONG driverBooklet;
    std::string text;
  } sides[] = {{1, 0, "OFF"}, {2, 0, "ON"}, {0, 0, "ON"}, {3, 0, "OFF"}, {4, 0, "OFF"}, {3, 1, "ON"}, {4, 1, "ON"}};
  for (const Sides& s : sides) {
    oem->nDuplex = s.duplex;
    ctx.bDriverBooklet = s.driverBooklet;
    EXPECT_EQ(Show("Duplex"), s.text) << int(s.duplex) << " " << s.driverBooklet;
  }
}

TEST_F(FinishValues, ChapterPagesShiftedByInsertedSheets) {
  const char16_t chapters[] = u"3,7-8";
  std::memcpy(oem->szChapterPage, chapters, sizeof chapters);
  EXPECT_EQ(Show("Chapter"), "3,7,8");  // no page list
  EXPECT_EQ(Show("Chapter", false, false), "3,7,8");

  // Page 2 gets an inserted sheet with a tab text: chapter 5 moves to 6.
  InterSheetPage page{};
  const char16_t two[] = u"2";
  std::memcpy(page.szPageNumber, two, sizeof two);
  page.fgUseTabPaper = 1;
  page.szTabText[0] = u'A';
  INTERSHEETLIST list{};
  list.nPageCount = 1;
  list.pPages = &page;
  state.pPageList = &list;
  const char16_t five[] = u"5";
  std::memset(oem->szChapterPage, 0, sizeof oem->szChapterPage);
  std::memcpy(oem->szChapterPage, five, sizeof five);
  EXPECT_EQ(Show("Chapter"), "6");
  // The list's own page text fills its whole field without a terminator: read within the field.
  for (auto& c : page.szPageNumber) c = u'1';
  EXPECT_EQ(Fmt("Chapter").result, 1);
  // Cut at the placeholder's length; an empty chapter list is an empty value.
  list.nPageCount = 0;
  const char16_t many[] = u"1,2,3,4,5";
  std::memcpy(oem->szChapterPage, many, sizeof many);
  EXPECT_EQ(Shown(Fmt("Chapter", false, false, "5")), "1,2");  // a number that does not fit is left out
  oem->szChapterPage[0] = 0;
  Value empty = Fmt("Chapter");
  EXPECT_EQ(empty.result, 1);
  EXPECT_EQ(empty.text, "");
}

TEST_F(FinishValues, NumbersOfDivideFinishAndImageShift) {
  oem->nPageLoopNum = 12;
  oem->nFrontImgShiftX = -15;
  oem->nFrontImgShiftY = 20;
  oem->nFrontImgShiftGap = 3;
  oem->nFrontImgShiftOutOfs = -1;
  oem->nBackImgShiftX = 32767;
  oem->nBackImgShiftY = -32768;
  oem->nBackImgShiftGap = 0;
  oem->nBackImgShiftOutOfs = 7;
  struct Row {
    const char* name;
    std::string text;
  } rows[] = {
      {"DivideFinish", "12"},          {"ImgShiftMFP_FrontH", "-15"},   {"ImgShiftMFP_FrontV", "20"},
      {"ImgShiftMFP_FrontI", "3"},     {"ImgShiftMFP_FrontO", "-1"},    {"ImgShiftMFP_BackH", "32767"},
      {"ImgShiftMFP_BackV", "-32768"}, {"ImgShiftMFP_BackI", "0"},      {"ImgShiftMFP_BackO", "7"},
  };
  for (const Row& r : rows) EXPECT_EQ(Show(r.name), r.text) << r.name;
}

TEST_F(FinishValues, PerfectBindingAndTabImageShift) {
  // Off: empty values (sent empty or dropped by /OMIT), not dropped commands.
  for (const char* name : {"PBMode", "PBTray", "PBDuplex", "PBTrim", "PBSpin", "TISInfo"}) {
    Value v = Fmt(name);
    EXPECT_EQ(v.result, 1) << name;
    EXPECT_EQ(v.text, "") << name;
  }
  oem->bPerfectBinding = 1;
  oem->bTABImageShift = 1;
  oem->nSpinWidth_mm = -2;
  oem->nTABWidth_mm = 13;
  oem->bCoverDuplex = 1;
  EXPECT_EQ(Show("PBSpin"), "-2");
  EXPECT_EQ(Show("TISInfo"), "13");
  EXPECT_EQ(Show("PBDuplex"), "ON");
  EXPECT_EQ(Show("PBTrim"), "OFF");
  struct Mode {
    BYTE mode;
    std::string text;
  } modes[] = {{2, "1IN1"}, {3, "2IN1"}, {4, "3IN1"}, {1, "BLANK"}, {0, "BLANK"}};
  for (const Mode& m : modes) {
    oem->nCoverMode = m.mode;
    EXPECT_EQ(Show("PBMode"), m.text);
  }
  oem->PTInfoEach[2].nPaperType2 = 3;
  oem->PTInfoEach[2].nPaperWeight = 60;
  oem->PTInfoEach[2].nPaperColor = 77;
  struct Tray {
    BYTE tray;
    std::string text;
  } trays[] = {
      {3, "TRAY3,THICK,W60-90,NOSET"},
      {1, "TRAY1,NOSET,NOSET,NOSET"},
      {9, "PITRAY1,NOSET,NOSET,NOSET"},
      {13, "PITRAY5,NOSET,NOSET,NOSET"},
      {20, "PBTRAY,NOSET,NOSET,NOSET"},
      {0, "NOSET,NOSET,NOSET,NOSET"},
  };
  for (const Tray& t : trays) {
    oem->nCoverTray = t.tray;
    EXPECT_EQ(Show("PBTray"), t.text) << int(t.tray);
  }
}

TEST_F(MarkValues, DateTimeAndNumberWords) {
  struct Row {
    BYTE on;
    WORD dateFormat;
    LONG timeOn;
    WORD timeFormat;
    std::string date, time;
  } rows[] = {
      {1, 1, 1, 1, "DATE2", "TIME1"}, {1, 2, 1, 2, "DATE3", "TIME2"}, {1, 3, 1, 3, "DATE4", "OFF"},
      {1, 4, 0, 2, "DATE5", "OFF"},   {1, 0, 0, 0, "DATE1", "OFF"},   {1, 9, 1, 0, "DATE1", "OFF"},
      {0, 1, 1, 1, "<none>", "<none>"},  // date and time print off: no command at all
  };
  for (const Row& r : rows) {
    oem->DateTimePageNo.bDateTime = r.on;
    oem->DPE_DateTime.wDateFormat = r.dateFormat;
    oem->DPE_DateTime.bTimeFormat = r.timeOn;
    oem->DPE_DateTime.wTimeFormat = r.timeFormat;
    EXPECT_EQ(Show("DPE_DateTimeDate"), r.date) << r.dateFormat;
    EXPECT_EQ(Show("DPE_DateTimeTime"), r.time) << r.timeFormat;
  }
  EXPECT_EQ(Show("DateStampType"), "TYPE1");

  oem->nPageStampStartPage = -1;
  oem->nPageStampStartNum = 5;
  oem->DateTimePageNo.nPN_StartPage = 100000;
  oem->DateTimePageNo.nPN_StartNum = -7;
  oem->DateTimePageNo.nPN_ChapterNum = 3;
  oem->nNumberingDensity = 200;
  oem->nNumberingStartNum = -32768;
  oem->DateTimePageNo.nNM_StartNumPRN = 42;
  oem->nHFE_DevSetting = -2;
  oem->dwHFE_StartNumber = 2000000000;
  struct Number {
    const char* name;
    std::string text;
  } numbers[] = {
      {"PageStampStartPage", "-1"},     {"PageStampStartNumber", "5"},      {"DPE_PageNumStartPage", "100000"},
      {"DPE_PageNumStartNum", "-7"},    {"DPE_PN_ChapterNum", "3"},         {"NumberingDensity", "200"},
      {"NumberingStartNumber", "-32768"}, {"DPE_NumberingStartNum", "42"},  {"HFE_SelectDevSetting", "-2"},
      {"HFE_HeadStartNum", "2000000000"}, {"HFE_FootStartNum", "2000000000"},
  };
  for (const Number& n : numbers) EXPECT_EQ(Show(n.name), n.text) << n.name;

  struct Color {
    BYTE color;
    std::string text;
  } colors[] = {{1, "RED"}, {2, "BLUE"}, {0, "BLACK"}, {3, "BLACK"}};
  for (const Color& c : colors) {
    oem->nNumberingColor = c.color;
    EXPECT_EQ(Show("NumberingColor"), c.text);
  }
  struct Density {
    SHORT density;
    std::string text;
  } densities[] = {{0, "3"}, {1, "2"}, {2, "1"}, {5, "0"}, {-1, "0"}};
  for (const Density& d : densities) {
    oem->DateTimePageNo.nNM_DensityPRN = d.density;
    EXPECT_EQ(Show("DPE_NumberingDensit"), d.text) << d.density;
  }
  EXPECT_EQ(Show("DPE_NumberingDensity"), "");  // the placeholder is spelt with 19 characters
}

TEST_F(MarkValues, MonochromeSteps) {
  struct Row {
    signed char value;
    std::string step, density;
  } rows[] = {
      {10, "+2", "+10"}, {-10, "-2", "-10"}, {4, "0", "+4"}, {-4, "0", "-4"},
      {3, "0", "+3"},    {-3, "0", "-3"},    {0, "0", "0"},  {127, "+25", "+127"}, {-128, "-25", "-128"},
  };
  for (const Row& r : rows) {
    oem->nMonoBrightness = oem->nMonoContrast = oem->nMonoDensity = r.value;
    EXPECT_EQ(Show("ColAdj_Brightness"), r.step) << int(r.value);
    EXPECT_EQ(Show("ColAdj_Contrast"), r.step) << int(r.value);
    EXPECT_EQ(Show("Dnst_Density"), r.density) << int(r.value);
  }
  EXPECT_EQ(Show("Dnst_Density", true), "<none>");
}

TEST_F(CopyProtectValues, PatternSlots) {
  struct Row {
    LONG kind;
    BYTE copyProtect, stamp, stampType, fixed, record, timeDate, timeFormat, serial, distribution, jobNumber;
    LONG cpTimeOn;
    std::string pattern, pattern2, index;
    BYTE stampTypeAfter;
  } rows[] = {
      // Kind 2: fixed stamp 105 is arbitrary stamp 5, and the settings keep that.
      {2, 1, 1, 0, 105, 0, 0, 0, 0, 0, 0, 0, "ARBITRARY,OFF,OFF,OFF,OFF,OFF,OFF,OFF",
       "ARBITRARY,OFF,OFF,OFF,OFF,OFF,OFF,OFF", "5,0,0,0,0,0,0,0", 1},
      {2, 1, 1, 1, 7, 0, 0, 0, 0, 0, 0, 0, "FIXED,OFF,OFF,OFF,OFF,OFF,OFF,OFF", "FIXED,OFF,OFF,OFF,OFF,OFF,OFF,OFF",
       "7,0,0,0,0,0,0,0", 0},
      {2, 0, 1, 1, 7, 0, 0, 0, 0, 0, 0, 0, "OFF,OFF,OFF,OFF,OFF,OFF,OFF,OFF", "OFF,OFF,OFF,OFF,OFF,OFF,OFF,OFF",
       "0,0,0,0,0,0,0,0", 0},
      // Stamp on without copy protect: the first slot stays OFF and the next element takes the second.
      {0, 0, 1, 0, 3, 0, 1, 1, 0, 0, 0, 1, "OFF,DATE,TIME,OFF,OFF,OFF,OFF,OFF", "OFF,DATE,TIME,OFF,OFF,OFF,OFF,OFF",
       "0,0,0,0,0,0,0,0", 0},
      {0, 1, 0, 0, 3, 0, 1, 1, 1, 0, 0, 0, "DATE,TIME,SERIALNUMBER,OFF,OFF,OFF,OFF,OFF",
       "DATE,SERIALNUMBER,OFF,OFF,OFF,OFF,OFF,OFF", "0,0,0,0,0,0,0,0", 0},
      // Every element on: six slots of the second pattern.
      {0, 1, 1, 1, 3, 9, 1, 1, 1, 1, 1, 1, "ARBITRARY,DATE,TIME,SERIALNUMBER,OFF,OFF,OFF,OFF",
       "ARBITRARY,DATE,TIME,SERIALNUMBER,NUMBERING,JOBID,OFF,OFF", "9,0,0,0,0,0,0,0", 1},
      {0, 1, 1, 0, 3, 9, 0, 0, 0, 0, 0, 0, "FIXED,OFF,OFF,OFF,OFF,OFF,OFF,OFF", "FIXED,OFF,OFF,OFF,OFF,OFF,OFF,OFF",
       "3,0,0,0,0,0,0,0", 0},
  };
  for (const Row& r : rows) {
    caps->CopyProtect = r.kind;
    oem->bCopyProtect = r.copyProtect;
    oem->bStamp = r.stamp;
    oem->nStampType = r.stampType;
    oem->nFixedStamp = r.fixed;
    oem->nRecordStamp = r.record;
    oem->bTimeDate = r.timeDate;
    oem->nTimeFormat = r.timeFormat;
    oem->CP_DateTime.bTimeFormat = r.cpTimeOn;
    oem->bSerialNo = r.serial;
    oem->bDistributionNumber = r.distribution;
    oem->bJobNumber = r.jobNumber;
    EXPECT_EQ(Show("CP_Pattern"), r.pattern) << r.pattern;
    EXPECT_EQ(oem->nStampType, r.stampTypeAfter) << r.pattern;
    EXPECT_EQ(Show("CP_PatIdx"), r.index) << r.pattern;
    EXPECT_EQ(Show("CP_Pattern2"), r.pattern2) << r.pattern;
  }
}

TEST_F(CopyProtectValues, WordsOfTheMarks) {
  oem->bTimeDate = 1;
  struct Date {
    BYTE format;
    std::string text;
  } dates[] = {{1, "DATE2"}, {2, "DATE3"}, {3, "DATE4"}, {4, "DATE5"}, {0, "DATE1"}, {5, "DATE1"}};
  for (const Date& d : dates) {
    oem->nDateFormat = d.format;
    oem->CP_DateTime.wDateFormat = d.format;
    EXPECT_EQ(Show("CP_Date"), d.text);
    EXPECT_EQ(Show("CP_Date2"), d.text);
  }
  struct Time {
    BYTE format;
    LONG on;
    std::string time, time2;
  } times[] = {{1, 1, "TIME1", "TIME1"}, {2, 1, "TIME2", "TIME2"}, {2, 0, "TIME2", "OFF"}, {3, 1, "OFF", "OFF"}};
  for (const Time& t : times) {
    oem->nTimeFormat = t.format;
    oem->CP_DateTime.wTimeFormat = t.format;
    oem->CP_DateTime.bTimeFormat = t.on;
    EXPECT_EQ(Show("CP_Time"), t.time);
    EXPECT_EQ(Show("CP_Time2"), t.time2);
  }
  oem->bTimeDate = 0;
  for (const char* name : {"CP_Date", "CP_Date2", "CP_Time", "CP_Time2"}) EXPECT_EQ(Show(name), "<none>") << name;

  struct Size {
    BYTE size;
    std::string text;
  } sizes[] = {{1, "NORMAL"}, {3, "LARGE"}, {2, "SMALL"}, {0, "SMALL"}};
  for (const Size& s : sizes) {
    oem->nPatternSize = s.size;
    EXPECT_EQ(Show("CP_PatSize"), s.text);
  }
  struct Angle {
    SHORT angle;
    std::string text;
  } angles[] = {{0, "45"}, {2, "315"}, {1, "0"}, {-1, "0"}};
  for (const Angle& a : angles) {
    oem->nAngle = a.angle;
    EXPECT_EQ(Show("CP_Angle"), a.text);
  }
  oem->dwStartNumber = -12;
  EXPECT_EQ(Show("StartNumber"), "-12");
}

TEST_F(CopyProtectValues, CompositeChoiceEffectAndContrast) {
  oem->nCPE_CP_Placement = 1;
  oem->nCPE_SS_Placement = 0;
  oem->nCPE_CP_Color = 6;
  oem->nCPE_SS_Color = 7;
  oem->nCPE_CP_Density = -1;
  oem->nCPE_SS_Density = 2;
  oem->nCPE_CP_Contrast = -2;
  oem->nPattern = 1;
  oem->bCompositeMethod = 1;
  EXPECT_EQ(Show("CP_Composition"), "COMPOSITION2");
  EXPECT_EQ(Show("CP_Color"), "MAGENTA");
  EXPECT_EQ(Show("CP_Density"), "DENSITYL1");
  EXPECT_EQ(Show("CP_Contrast"), "CONTRASTM2");
  EXPECT_EQ(Show("CP_Effect"), "EFFECT2");
  oem->bCompositeMethod = 0;  // the "SS" values, and contrast 0
  EXPECT_EQ(Show("CP_Composition"), "COMPOSITION1");
  EXPECT_EQ(Show("CP_Color"), "CYAN");
  EXPECT_EQ(Show("CP_Density"), "DENSITYD2");
  EXPECT_EQ(Show("CP_Contrast"), "CONTRASTN");
  // A repeatable stamp on a kind-2 model.
  oem->bCompositeMethod = 1;
  caps->CopyProtect = 2;
  oem->nCSE_CopyProtectOp = 4;
  EXPECT_EQ(Show("CP_Contrast"), "CONTRASTN");
  EXPECT_EQ(Show("CP_Effect"), "EFFECT1");
  caps->CopyProtect = 1;
  EXPECT_EQ(Show("CP_Effect"), "EFFECT2");
  oem->nPattern = 0;
  EXPECT_EQ(Show("CP_Effect"), "EFFECT1");
  struct Contrast {
    SHORT contrast;
    std::string text;
  } contrasts[] = {{1, "CONTRASTP1"}, {2, "CONTRASTP2"}, {-1, "CONTRASTM1"}, {3, "CONTRASTN"}};
  for (const Contrast& c : contrasts) {
    oem->nCPE_CP_Contrast = c.contrast;
    EXPECT_EQ(Show("CP_Contrast"), c.text);
  }
  struct Density {
    SHORT density;
    std::string text;
  } densities[] = {{1, "DENSITYD1"}, {2, "DENSITYD2"}, {0, "DENSITYN"}, {-2, "DENSITYN"}};
  for (const Density& d : densities) {
    oem->nCPE_CP_Density = d.density;
    EXPECT_EQ(Show("CP_Density"), d.text);
  }
  oem->nCPE_CP_Color = 1;
  EXPECT_EQ(Show("CP_Color"), "BLACK");
}

}  // namespace
}  // namespace pjlfmt
