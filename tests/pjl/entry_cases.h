// The variants that each relevant combination of settings selects for every start-job entry of the
// colour, paper and finishing, and stamp families, on the shipped command file and model. Each case
// changes the job settings of a job and, where it needs to, a switch of the shipped model; "sent"
// lists the variants sent for the entry, each followed by ';'. entry_test.cpp checks them on the
// walk itself; host_header_test.cpp plays the cases that keep the shipped model through the engine
// host and checks them on the decoded job header.
#pragma once

#include <windows.h>

#include <cstring>
#include <functional>
#include <vector>

#include "modeldata/cmndcdata.h"
#include "settings/oemdev.h"

using CaseSetup = std::function<void(OEMDEV& o, CMNDCDATA& c)>;
struct EntryCase {
  const char* entry;
  CaseSetup setup;  // may be empty
  const char* sent;
};

inline CaseSetup Oem(std::function<void(OEMDEV&)> f) {
  return [f](OEMDEV& o, CMNDCDATA&) { f(o); };
}

inline std::vector<EntryCase> ColourModeAndQualityCases() {
  return {
      {"SelectColor", Oem([](OEMDEV& o) { o.nColorMode = 1; }), "GrayScale;"},
      {"SelectColor", Oem([](OEMDEV& o) { o.nColorMode = 0; }), "FullColor;"},
      {"SelectColor", Oem([](OEMDEV& o) { o.nColorMode = 2; }), "2Color;"},
      {"SelectColor", Oem([](OEMDEV& o) { o.nColorMode = 3; }), "FullColor;"},
      {"SelectColor", Oem([](OEMDEV& o) { o.nColorMode = 4; }), "FullColor;"},
      {"SelectColor", Oem([](OEMDEV& o) { o.nColorMode = 5; }), "GrayScale;"},
      {"SelectColorMFP", Oem([](OEMDEV& o) { o.nColorMode = 1; }), "GrayScale;"},
      {"SelectColorMFP", Oem([](OEMDEV& o) { o.nColorMode = 3; }), "ForcedFullColor;"},
      {"SelectColorMFP", Oem([](OEMDEV& o) { o.nColorMode = 2; }), "2Color;"},
      {"SelectColorMFP", Oem([](OEMDEV& o) { o.nColorMode = 4; }), "FullColor;"},
      {"TwoColors", Oem([](OEMDEV& o) { o.nColorMode = 0; o.nSelectTwoColors = 3; }), ""},
      {"TwoColors", Oem([](OEMDEV& o) { o.nColorMode = 2; o.nSelectTwoColors = 0; }), "BlackRed;"},
      {"TwoColors", Oem([](OEMDEV& o) { o.nColorMode = 2; o.nSelectTwoColors = 1; }), "BlackGreen;"},
      {"TwoColors", Oem([](OEMDEV& o) { o.nColorMode = 2; o.nSelectTwoColors = 4; }), "BlackMagenta;"},
      {"TwoColors", Oem([](OEMDEV& o) { o.nColorMode = 2; o.nSelectTwoColors = 6; }), "BlackCNRed;"},
      {"TwoColors", Oem([](OEMDEV& o) { o.nColorMode = 2; o.nSelectTwoColors = 7; }), "BlackRed;"},
      // The variant is the keyword of the model's Resolution row; a resolution without a row sends nothing.
      {"Resolution", Oem([](OEMDEV& o) { o.byResolution = 1; }), "1200dpi;"},
      {"Resolution", Oem([](OEMDEV& o) { o.byResolution = 0; }), "600dpi;"},
      {"Resolution", Oem([](OEMDEV& o) { o.byResolution = 9; }), ""},
      {"ColorSeparation", Oem([](OEMDEV& o) { o.bColorSeparation = 1; }), "ColorSeparationON;"},
      {"ColorSeparation", nullptr, "ColorSeparationOFF;"},
      {"TonerSave", Oem([](OEMDEV& o) { o.bTonerSave = 1; o.bDraftPrint = 1; }), "TonerSaveON;"},
      {"TonerSave", Oem([](OEMDEV& o) { o.bDraftPrint = 1; }), "DraftPrintON;"},
      {"TonerSave", nullptr, "TonerSaveOFF;"},
      {"Point4Character", Oem([](OEMDEV& o) { o.bPoint4Char = 1; }), "Point4CharacterON;"},
      {"Point4Character", nullptr, "Point4CharacterOFF;"},
      {"DiminBarcode", Oem([](OEMDEV& o) { o.bDiminBarcode = 1; }), "DiminBarcodeON;"},
      {"DiminBarcode", nullptr, "DiminBarcodeOFF;"},
      {"ColorSetting", Oem([](OEMDEV& o) { o.nColorMatch = 0; }), "Color_Auto;"},
      {"ColorSetting", Oem([](OEMDEV& o) { o.nColorMatch = 3; }), "Color_Presen;"},
      {"ColorSetting", Oem([](OEMDEV& o) { o.nColorMatch = 7; }), "Color_ICM;"},
      {"ColorSetting", Oem([](OEMDEV& o) { o.nColorMatch = 9; }), "Color_Disable;"},
      {"ColorSetting", Oem([](OEMDEV& o) { o.nColorMatch = 10; }), ""},
      {"ColorMatching", Oem([](OEMDEV& o) { o.nColorMatch = 9; }), "ColorMatchingNO;"},
      {"ColorMatching", Oem([](OEMDEV& o) { o.nColorMatch = 8; }), "ColorMatchingYES;"},
      {"EdgeType_op", [](OEMDEV& o, CMNDCDATA& c) { c.EdgeType_op = 0; o.bEdgeType = 1; }, ""},
      {"EdgeType_op", Oem([](OEMDEV& o) { o.nEdgeType = 1; }), "EdgeA;"},
      {"EdgeType_op", Oem([](OEMDEV& o) { o.bEdgeType = 1; o.nEdgeType = 1; }), "EdgeC;"},
      {"EdgeType_op", Oem([](OEMDEV& o) { o.bEdgeType = 1; o.nEdgeType = 2; }), "EdgeD;"},
      {"EdgeType_op", Oem([](OEMDEV& o) { o.bEdgeType = 1; o.nEdgeType = 0; }), "EdgeB;"},
      // The shipped model has no glossy mode.
      {"GlossyMode", [](OEMDEV& o, CMNDCDATA& c) { c.GlossyMode = 0; o.bGlossyMode = 1; }, ""},
      {"GlossyMode", [](OEMDEV& o, CMNDCDATA& c) { c.GlossyMode = 1; o.bGlossyMode = 1; }, "GlossyModeON;"},
      {"GlossyMode", [](OEMDEV&, CMNDCDATA& c) { c.GlossyMode = 1; }, "GlossyModeOFF;"},
      {"LowDensity", Oem([](OEMDEV& o) { o.nMonoDensity = -6; }), "LowDensityLevel6;"},
      {"LowDensity", Oem([](OEMDEV& o) { o.nMonoDensity = -5; }), "LowDensityLevel1;"},
      {"LowDensity", Oem([](OEMDEV& o) { o.nMonoDensity = -1; }), "LowDensityLevel5;"},
      {"LowDensity", Oem([](OEMDEV& o) { o.nMonoDensity = 0; }), "LowDensityLevel6;"},
      {"LowDensity", Oem([](OEMDEV& o) { o.nMonoDensity = 1; }), "LowDensityLevel7;"},
      {"LowDensity", Oem([](OEMDEV& o) { o.nMonoDensity = 2; }), "LowDensityLevel6;"},
      {"Smoothing", Oem([](OEMDEV& o) { o.nSmoothing = 2; }), "SmoothingOFF;"},
      {"Smoothing", Oem([](OEMDEV& o) { o.bSmoothing = 1; o.nSmoothing = 0; }), "SmoothingOFF;"},
      {"Smoothing", Oem([](OEMDEV& o) { o.bSmoothing = 1; o.nSmoothing = 1; }), "SmoothingType1;"},
      {"Smoothing", Oem([](OEMDEV& o) { o.bSmoothing = 1; o.nSmoothing = 3; }), "SmoothingType3;"},
      {"Smoothing", Oem([](OEMDEV& o) { o.bSmoothing = 1; o.nSmoothing = 4; }), "SmoothingOFF;"},
      {"RectOutMode", Oem([](OEMDEV& o) { o.bRectOutMode = 1; }), "RectOutModeON;"},
      {"RectOutMode", nullptr, "RectOutModeOFF;"},
      {"Dnst_Density", nullptr, "Dnst_Density;"},
  };
}

inline std::vector<EntryCase> CustomColourCases() {
  auto custom = [](std::function<void(OEMDEV&)> f) {
    return Oem([f](OEMDEV& o) {
      o.nColorMatch = 8;
      f(o);
    });
  };
  return {
      {"Img_RGBProf", custom([](OEMDEV& o) { o.nImageRGBColor = 3; }), "Img_sRGB;"},
      {"Img_RGBProf", custom([](OEMDEV&) {}), "Img_DeviceRGB;"},
      {"Img_RGBColorMatch", custom([](OEMDEV& o) { o.ColorImage.nColorChg = 1; }), "Img_Photographic;"},
      {"Img_RGBColorMatch", custom([](OEMDEV&) {}), "Img_Vivid;"},
      {"Img_RGBGray", custom([](OEMDEV&) {}), "Img_4Color;"},
      {"Img_RGBGray", custom([](OEMDEV& o) { o.ColorImage.nMkBlack = 1; }), "Img_BandG;"},
      {"Img_RGBGray", custom([](OEMDEV& o) { o.ColorImage.nMkBlack = 2; }), "Img_BlackOnly;"},
      {"Img_Halftone", custom([](OEMDEV& o) { o.ColorImage.nScreen = 1; }), "Img_Detail;"},
      {"Img_Halftone", custom([](OEMDEV&) {}), "Img_UltraDetail;"},
      {"Img_Halftone", custom([](OEMDEV& o) { o.ColorImage.nScreen = 2; }), "Img_Smooth;"},
      {"Text_RGBProf", custom([](OEMDEV& o) { o.nCharRGBColor = 1; }), "Text_sRGB;"},
      {"Text_RGBColorMatch", custom([](OEMDEV&) {}), "Text_Vivid;"},
      {"Text_RGBGray", custom([](OEMDEV& o) { o.ColorChar.nMkBlack = 1; }), "Text_BandG;"},
      {"Text_Halftone", custom([](OEMDEV& o) { o.ColorChar.nScreen = 5; }), "Text_Smooth;"},
      {"Graphics", custom([](OEMDEV& o) { o.nColorGraphics = 1; }), "Graph_MatchImage;"},
      {"Graphics", custom([](OEMDEV&) {}), "Graph_MatchText;"},
      {"Graph_RGBProf", custom([](OEMDEV&) {}), "Graph_DeviceRGB;"},
      {"Graph_RGBColorMatch", custom([](OEMDEV& o) { o.ColorGraphics.nColorChg = 2; }), "Graph_Photographic;"},
      {"Graph_RGBGray", custom([](OEMDEV& o) { o.ColorGraphics.nMkBlack = 9; }), "Graph_BlackOnly;"},
      {"Graph_Halftone", custom([](OEMDEV& o) { o.ColorGraphics.nScreen = 1; }), "Graph_Detail;"},
      {"HPProfile", custom([](OEMDEV& o) { o.nCommonRGBColor = 1; }), "HPProfile_sRGB;"},
      {"HPProfile", custom([](OEMDEV&) {}), "HPProfile_None;"},
      {"Img_Edge", custom([](OEMDEV& o) { o.bImageEdgeEnhance = 1; }), "Img_EdgeON;"},
      {"Text_Edge", custom([](OEMDEV& o) { o.bTonerSave = 1; }), "Text_EdgeOFF;"},  // its own flag, not toner save
      {"Graph_Edge", custom([](OEMDEV& o) { o.bGraphEdgeEnhance = 1; }), "Graph_EdgeON;"},
  };
}

inline std::vector<EntryCase> CopyProtectColourCases() {
  auto driverCopyProtect = [](std::function<void(OEMDEV&)> f) {
    return CaseSetup([f](OEMDEV& o, CMNDCDATA& c) {
      c.CopyProtect = 256;
      c.CopyProtect_DriverDlg = 1;
      c.CopyProtect_DlgType = 1;
      o.bCopyProtect = 1;
      o.nColorMatch = 8;
      o.ColorImage.nColorChg = 1;
      f(o);
    });
  };
  return {
      {"Img_RGBColorMatch", driverCopyProtect([](OEMDEV&) {}), "Img_Vivid;"},
      {"Img_RGBColorMatch", driverCopyProtect([](OEMDEV& o) { o.nCPE_CP_Color = 1; }), "Img_Photographic;"},
      {"Img_RGBGray", driverCopyProtect([](OEMDEV&) {}), "Img_BandG;"},
      {"Img_RGBGray", driverCopyProtect([](OEMDEV& o) { o.bCopyProtect = 0; }), "Img_4Color;"},
      // The shipped model's copy protect is of dialog type 3: no override.
      {"Img_RGBColorMatch", Oem([](OEMDEV& o) { o.bCopyProtect = 1; o.nColorMatch = 8; o.ColorImage.nColorChg = 1; }),
       "Img_Photographic;"},
  };
}

inline std::vector<EntryCase> PaperAndSourceCases() {
  auto paper = [](SHORT in, SHORT out, BYTE unit) {
    return Oem([=](OEMDEV& o) {
      o.nPaperSize = in;
      o.nOutPaperSize = out;
      o.byUnitInUserDefPaper = unit;
    });
  };
  return {
      {"Orientation", Oem([](OEMDEV& o) { o.nOrientation = 2; }), "Landscape;"},
      {"Orientation", Oem([](OEMDEV& o) { o.nOrientation = 1; }), "Portrait;"},
      {"OutPaperSize", paper(9, 357, 1), "OutPaperSize;"},
      {"OutPaperSize", paper(256, 357, 0), "OutPaperCustomXYI;OutPaperCustomM;"},
      {"OutPaperSize", paper(256, 357, 1), "OutPaperCustomXYI;OutPaperCustomI;"},
      {"OutPaperSize", paper(515, 357, 1), "OutPaperCustomXYI;OutPaperCustomI;"},   // a custom paper
      {"OutPaperSize", paper(0x1005, 357, 0), "OutPaperCustomXYI;OutPaperCustomM;"},  // a server form
      {"OutPaperSize", paper(256, 9, 1), "OutPaperSize;"},  // a user size printed on A4
      // The shipped model sets no print position; a model that does, by the paper's row.
      {"PrintPositionSetting", Oem([](OEMDEV& o) { o.nPaperSize = 9; o.nOutPaperSize = 357; o.nPrintPosition = 1; }), ""},
      {"PrintPositionSetting", [](OEMDEV& o, CMNDCDATA& c) { c.PrintPosition = 1; o.nPaperSize = 9; o.nOutPaperSize = 357; o.nPrintPosition = 1; },
       "PrnPos_Center;"},
      {"PrintPositionSetting", [](OEMDEV& o, CMNDCDATA& c) { c.PrintPosition = 1; o.nPaperSize = 9; o.nOutPaperSize = 357; o.nPrintPosition = 2; },
       "PrnPos_BackEdge;"},
      {"PrintPositionSetting", [](OEMDEV& o, CMNDCDATA& c) { c.PrintPosition = 1; o.nPaperSize = 999; o.nOutPaperSize = 357; },
       "PrnPos_TopEdge;"},  // a paper without a row allows it
      {"PaperOption1", Oem([](OEMDEV& o) { o.bPaperOption1 = 1; }), "PaperOption1ON;"},
      {"PaperOption1", nullptr, "PaperOption1OFF;"},
      {"PaperOption1", [](OEMDEV& o, CMNDCDATA& c) { c.PaperOption1 = 0; o.bPaperOption1 = 1; }, ""},
      {"TrayChain", nullptr, "TrayChainYES;"},
      {"TrayChain", Oem([](OEMDEV& o) { o.nDefaultSource = 257; }), "TrayChainNO;"},
      {"TrayMapping", nullptr, "TrayMappingOFF;"},
      {"InTray", nullptr, "InTray;"},
      {"MediaType", nullptr, "MediaType;"},
      {"MediaWeight", nullptr, "MediaWeight;"},
      {"MediaColor", nullptr, "MediaColor;"},
      {"OutputTray", nullptr, "OutputTray;"},
      // One paper type for the job, and the paper of each tray (the shipped model's way).
      {"MediaType_cb", [](OEMDEV& o, CMNDCDATA& c) { c.MediaTypeDetail = 0; o.nMediaType = 2; }, "MediaThick1;"},
      {"MediaType_cb", [](OEMDEV& o, CMNDCDATA& c) { c.MediaTypeDetail = 0; o.nMediaType = 99; }, ""},
      {"MediaType_cb", [](OEMDEV& o, CMNDCDATA& c) {
         c.MediaTypeDetail = 1;
         o.nMediaType = 2;
         o.nDefaultSource = 257;
         o.PTInfoEach[3].nValue = 257;
         o.PTInfoEach[3].nPaperType2 = 9;
       }, "MediaGlossy;"},
      {"MediaType_cb", [](OEMDEV& o, CMNDCDATA& c) { c.MediaTypeDetail = 1; o.nMediaType = 2; o.nDefaultSource = 258; }, ""},
      {"MediaPrepunched", [](OEMDEV& o, CMNDCDATA& c) { c.MediaTypeDetail = 0; o.PTInfoAuto.nPaperPrePunched = 1; }, ""},
      {"MediaPrepunched", [](OEMDEV& o, CMNDCDATA& c) { c.MediaTypeDetail = 1; o.PTInfoAuto.nPaperPrePunched = 1; }, "Punch_ON;"},
      {"MediaPrepunched", [](OEMDEV& o, CMNDCDATA& c) { c.MediaTypeDetail = 1; o.nDefaultSource = 259; }, "Punch_OFF;"},
      {"PaperArrangement", nullptr, "PaperArrangement;"},
      {"PaperArrangement", [](OEMDEV&, CMNDCDATA& c) { c.PaperArrangement = 0; }, ""},
  };
}

inline std::vector<EntryCase> LayoutSidesAndBindingCases() {
  auto nup = [](BYTE on, BYTE n) { return Oem([=](OEMDEV& o) { o.bNup = on; o.nNup = n; }); };
  auto binding = [](BYTE b, BYTE orientation) {
    return Oem([=](OEMDEV& o) {
      o.nBinding = b;
      o.nOrientation = orientation;
      o.nPaperSize = 9;
      o.nOutPaperSize = 357;
    });
  };
  auto fourEdges = [](BYTE b) { return CaseSetup([=](OEMDEV& o, CMNDCDATA& c) { c.BindingEdge = 1; o.nBinding = b; }); };
  return {
      {"Nup", nup(1, 1), "2up;"},
      {"Nup", nup(1, 4), "9up;"},
      {"Nup", nup(1, 5), "16up;"},
      {"Nup", nup(1, 8), ""},  // a poster
      {"Nup", nup(1, 6), ""},
      {"Nup", nup(0, 2), ""},
      {"BindingEdge", binding(16, 1), "RightBinding;"},
      {"BindingEdge", binding(17, 1), "TopBinding;"},
      {"BindingEdge", binding(0, 1), "LeftBinding;"},
      {"BindingEdge", binding(14, 1), "LeftBinding;"},  // automatic: A4 portrait binds on the left
      {"BindingEdge", binding(14, 2), "TopBinding;"},   // and on the top in landscape
      // A booklet made by the driver resolves its binding whatever the job says.
      {"BindingEdge", [](OEMDEV& o, CMNDCDATA& c) { c.BookletPrint = 1; o.nDuplex = 3; o.nBinding = 16; o.nOrientation = 1; o.nPaperSize = 9; o.nOutPaperSize = 357; },
       "LeftBinding;"},
      {"BindingEdge", fourEdges(14), "LongEdgeLeft;"},
      {"BindingEdge", fourEdges(1), "LongEdgeRight;"},
      {"BindingEdge", fourEdges(4), "ShortEdgeLeft;"},
      {"BindingEdge", fourEdges(7), "ShortEdgeBottom;"},
      {"Duplex", nullptr, "DuplexOFF;"},
      {"Duplex", Oem([](OEMDEV& o) { o.nDuplex = 2; }), "DuplexON;"},
      {"Duplex", Oem([](OEMDEV& o) { o.nDuplex = 3; }), "DuplexOFF;"},  // the device makes the booklet
      {"Duplex", [](OEMDEV& o, CMNDCDATA& c) { c.BookletPrint = 1; o.nDuplex = 3; }, "DuplexON;"},
      {"Layout", Oem([](OEMDEV& o) { o.bLayout = 1; o.nLayoutMode = 1; }), "LayoutRpt2in1;"},
      {"Layout", Oem([](OEMDEV& o) { o.bLayout = 1; o.nLayoutMode = 5; }), "TwoRepeatR_D;"},
      {"Layout", Oem([](OEMDEV& o) { o.bLayout = 1; o.nLayoutMode = 0; o.nDuplex = 4; }), "LayoutNormal2in1;"},
      {"Layout", Oem([](OEMDEV& o) { o.nDuplex = 4; o.bMusenToji = 1; }), "LayoutBooklet4in1;"},
      {"Layout", [](OEMDEV& o, CMNDCDATA& c) { c.BookletPrint = 1; o.nDuplex = 4; o.bMusenToji = 1; }, "LayoutAdhesive;"},
      {"Layout", nullptr, "LayoutNormal;"},
      {"Chapter", Oem([](OEMDEV& o) { o.bChapterMode = 1; }), "ChapterOFF;"},
      {"ImageShift", Oem([](OEMDEV& o) { o.bImgShift = 1; }), ""},
      {"Tandem", Oem([](OEMDEV& o) { o.bTandem = 1; }), "TandemON;"},
      {"Tandem", nullptr, "TandemOFF;"},
      {"DivideFinish", Oem([](OEMDEV& o) { o.bPageLoop = 1; }), "DivideFinish;"},
      {"DivideFinish", nullptr, ""},
      {"PerfectBindMode", Oem([](OEMDEV& o) { o.nCoverMode = 3; }), "PBMode_OFF;"},
      {"PerfectBindMode", Oem([](OEMDEV& o) { o.bPerfectBinding = 1; o.nCoverMode = 3; }), "PBMode_ON;"},
      {"PerfectBindMode", Oem([](OEMDEV& o) { o.bPerfectBinding = 1; o.nCoverMode = 4; }), "PBMode_ON;"},
      {"PerfectBindMode", Oem([](OEMDEV& o) { o.bPerfectBinding = 1; o.nCoverMode = 1; }), "PBMode_ExceptNin1;"},
      {"TABImageShift", Oem([](OEMDEV& o) { o.bTABImageShift = 1; }), "TABImageShift_ON;"},
      {"TABImageShift", nullptr, "TABImageShift_OFF;"},
  };
}

inline std::vector<EntryCase> FinishingCases() {
  auto staple = [](BYTE on, BYTE mode) { return Oem([=](OEMDEV& o) { o.bStaple = on; o.nStapleMode = mode; }); };
  auto punch = [](BYTE on, BYTE n) { return Oem([=](OEMDEV& o) { o.bPunch = on; o.nPunchNum = n; }); };
  auto fold = [](BYTE mode) { return Oem([=](OEMDEV& o) { o.bFolding = 1; o.nFoldingMode = mode; }); };
  auto front = [](BYTE on, BYTE mode) { return CaseSetup([=](OEMDEV& o, CMNDCDATA& c) { c.FCoverPrint = 0; o.bFrontCover = on; o.nFrontCoverMode = mode; }); };
  return {
      // The variant is the keyword of the model's Staple row of the mode.
      {"Staple", staple(1, 3), "OneStapleLeftTop;"},
      {"Staple", staple(1, 0), "StapleOff;"},
      {"Staple", staple(1, 9), "StapleOFF;"},
      {"Staple", staple(0, 3), "StapleOFF;"},
      {"Staple", Oem([](OEMDEV& o) { o.bCenterStapleFold = 1; }), "StapleOFF;"},
      {"Finish", staple(1, 3), "FinishLeft1Point;"},
      {"Finish", staple(1, 4), "FinishRight1Point;"},
      {"Finish", staple(1, 6), "FinishAny2Point;"},
      {"Finish", staple(1, 8), "CenterStaple;"},
      {"Finish", staple(1, 1), "FinishNone;"},
      {"Finish", Oem([](OEMDEV& o) { o.bCenterStapleFold = 1; }), "CenterStaple;"},
      {"Finish", nullptr, "FinishNone;"},
      {"HolePunch", punch(1, 1), "TwoHoles;"},
      {"HolePunch", punch(1, 6), "TwoHoles;"},
      {"HolePunch", punch(1, 9), "ThreeHoles;"},
      {"HolePunch", punch(1, 3), "FourHoles;"},
      {"HolePunch", punch(1, 12), "FourHoles;"},
      {"HolePunch", punch(1, 13), "HolePunchOFF;"},
      {"HolePunch", punch(0, 1), "HolePunchOFF;"},
      {"Trim", Oem([](OEMDEV& o) { o.bTrim = 1; }), "TrimON;"},
      {"Trim", nullptr, "TrimOFF;"},
      {"PileMode", Oem([](OEMDEV& o) { o.bPileMode = 1; }), "PileModeON;"},
      {"PileMode", nullptr, "PileModeOFF;"},
      {"JobOffset", Oem([](OEMDEV& o) { o.bJobOffset = 1; }), "JobOffsetON;"},
      {"JobOffset", nullptr, "JobOffsetOFF;"},
      {"OutputOrder", Oem([](OEMDEV& o) { o.nOutputMode = 1; }), "FaceDownNOne;"},
      {"OutputOrder", Oem([](OEMDEV& o) { o.nOutputMode = 2; }), "FaceUpNOne;"},
      {"OutputOrder", Oem([](OEMDEV& o) { o.nOutputMode = 3; }), "FaceUpOneN;"},
      {"OutputOrder", nullptr, "FaceDownOneN;"},
      {"CenterErase", Oem([](OEMDEV& o) { o.bCenterErase = 1; }), "CenterEraseON;"},
      {"CenterErase", Oem([](OEMDEV& o) { o.bCenterErase = 2; }), "CenterEraseOFF;"},
      {"Folding", fold(1), "Z_Fold2;"},
      {"Folding", fold(2), "Z_Fold1;"},
      {"Folding", fold(3), "FoldCntrFoldIn;"},
      {"Folding", fold(15), "MHalfFold;"},
      {"Folding", fold(0), "HalfFoldIn;"},
      {"Folding", fold(16), "HalfFoldIn;"},
      {"Folding", Oem([](OEMDEV& o) { o.bCenterStapleFold = 1; }), "FoldCntrFoldIn;"},
      {"Folding", nullptr, "FoldingOFF;"},
      // The shipped model makes its covers itself: the device is never asked for one.
      {"FrontCover", Oem([](OEMDEV& o) { o.bFrontCover = 1; o.nFrontCoverMode = 4; }), "FrontCoverOFF;"},
      {"FrontCover", front(1, 4), "Blank_Fcover_PJL;"},
      {"FrontCover", front(1, 5), "Print_Fcover_PJL;"},
      {"FrontCover", front(1, 3), "FrontCoverOFF;"},
      {"FrontCover", front(0, 4), "FrontCoverOFF;"},
      {"BackCover", Oem([](OEMDEV& o) { o.bBackCover = 1; o.nBackCoverMode = 5; }), "BackCoverOFF;"},
      {"BackCover", [](OEMDEV& o, CMNDCDATA& c) { c.BCoverPrint = 0; o.bBackCover = 1; o.nBackCoverMode = 5; }, "Print_Bcover_PJL;"},
      {"BackCover", [](OEMDEV& o, CMNDCDATA& c) { c.BCoverPrint = 0; o.bBackCover = 1; o.nBackCoverMode = 4; }, "Blank_Bcover_PJL;"},
      {"PIFrontCover", Oem([](OEMDEV& o) { o.bFrontCover = 1; }), "PIFrontCoverOFF;"},
      {"PIBackCover", nullptr, "PIBackCoverOFF;"},
      {"OHP_Interleave", Oem([](OEMDEV& o) { o.bOHP = 1; o.nOHPMode = 1; }), "Blank_OHPInt;"},
      {"OHP_Interleave", Oem([](OEMDEV& o) { o.bOHP = 1; o.nOHPMode = 2; }), "Duplicate_OHPInt;"},
      {"OHP_Interleave", Oem([](OEMDEV& o) { o.bOHP = 1; o.nOHPMode = 0; }), "OHP_InterleaveOFF;"},
      {"OHP_Interleave", [](OEMDEV& o, CMNDCDATA& c) { c.OHPPrint = 1; o.bOHP = 1; o.nOHPMode = 1; }, "OHP_InterleaveOFF;"},
      {"WithHeaderPage", Oem([](OEMDEV& o) { o.CoverPrinter.bSeparator = 1; o.CoverPrinter.nSeparatorMode = 1; }), "WithHeaderPageON;"},
      {"WithHeaderPage", Oem([](OEMDEV& o) { o.CoverPrinter.bSeparator = 1; o.CoverPrinter.nSeparatorMode = 0; }), "WithHeaderPageOFF;"},
      {"WithHeaderPage", [](OEMDEV& o, CMNDCDATA& c) { c.SeparatePagePrintByDriver = 1; o.CoverPrinter.bSeparator = 1; o.CoverPrinter.nSeparatorMode = 1; }, ""},
  };
}

inline std::vector<EntryCase> DateTimeNumberingCases() {
  // The model's HeaderFooterNumber switch says one of the two, or neither.
  auto number = [](std::function<void(OEMDEV&)> f) {
    return CaseSetup([f](OEMDEV& o, CMNDCDATA& c) { c.HeaderFooterNumber_HeaderFooter = 0; c.HeaderFooterNumber_Number = 1; f(o); });
  };
  auto headerFooter = [](std::function<void(OEMDEV&)> f) {
    return CaseSetup([f](OEMDEV& o, CMNDCDATA& c) { c.HeaderFooterNumber_HeaderFooter = 1; c.HeaderFooterNumber_Number = 0; f(o); });
  };
  auto neither = [](std::function<void(OEMDEV&)> f) {
    return CaseSetup([f](OEMDEV& o, CMNDCDATA& c) { c.HeaderFooterNumber_HeaderFooter = 0; c.HeaderFooterNumber_Number = 0; f(o); });
  };
  auto dlg = [](LONG type, std::function<void(OEMDEV&)> f) { return CaseSetup([=](OEMDEV& o, CMNDCDATA& c) { c.DateTimePage_DlgType = type; f(o); }); };
  auto pnType2 = [](std::function<void(OEMDEV&)> f) { return CaseSetup([f](OEMDEV& o, CMNDCDATA& c) { c.PageNumberType = 2; f(o); }); };
  auto date = [](SHORT toPrint, SHORT position, SHORT colour) {
    return Oem([=](OEMDEV& o) {
      o.DateTimePageNo.bDateTime = 1;
      o.DateTimePageNo.nDT_PagetoPrint = toPrint;
      o.DateTimePageNo.nDT_Position = position;
      o.DateTimePageNo.nDT_Color = colour;
    });
  };
  return {
      {"DateStamp", date(0, 0, 0), "DateStampNone;"},  // the shipped model's header and footer are off
      {"DateStamp", neither([](OEMDEV& o) { o.DateTimePageNo.bDateTime = 1; o.bHeadFooter = 1; }), "DateStampNone;"},
      {"DateStamp", number([](OEMDEV& o) { o.DateTimePageNo.bDateTime = 1; }), "DateStampAllPages;"},
      {"DateStamp", number([](OEMDEV& o) { o.DateTimePageNo.bDateTime = 1; o.DateTimePageNo.nDT_PagetoPrint = 2; }), "DateStampFrntCvr;"},
      {"DateStamp", headerFooter([](OEMDEV& o) { o.DateTimePageNo.bDateTime = 1; }), "DateStampNone;"},
      {"DateStamp", headerFooter([](OEMDEV& o) { o.DateTimePageNo.bDateTime = 1; o.bHeadFooter = 1; }), "DateStampAllPages;"},
      {"DPE_DateTime", date(0, 0, 0), "DPE_DateTimeON;"},
      {"DPE_DateTime", nullptr, "DPE_DateTimeOFF;"},
      {"DPE_DateTimeDate", date(0, 0, 0), "DPE_DateTimeDate;"},
      {"DPE_DateTimeDate", nullptr, ""},
      {"DPE_DateTimeTime", date(0, 0, 0), "DPE_DateTimeTime;"},
      {"DPE_DateTimeTime", nullptr, ""},
      {"DPE_DateTimePagetoPrint", date(2, 0, 0), "DPE_DateTime1stPageOnly;"},
      {"DPE_DateTimePagetoPrint", date(1, 0, 0), "DPE_DateTimeAllPages;"},
      {"DPE_DateTimePagetoPrint", nullptr, ""},
      {"DPE_DateTimePosition", date(0, 1, 0), "DPE_DateTimeTopLeft;"},
      {"DPE_DateTimePosition", date(0, 2, 0), "DPE_DateTimeTop;"},
      {"DPE_DateTimePosition", date(0, 5, 0), "DPE_DateTimeCenter;"},
      {"DPE_DateTimePosition", date(0, 9, 0), "DPE_DateTimeBottomRight;"},
      {"DPE_DateTimePosition", date(0, 10, 0), "DPE_DateTimeTopLeft;"},
      {"DPE_DateTimePosition", Oem([](OEMDEV& o) { o.DateTimePageNo.nDT_Position = 5; }), ""},
      {"DPE_DateTimeColor", date(0, 0, 2), "DPE_DateTimeRed;"},
      {"DPE_DateTimeColor", date(0, 0, 7), "DPE_DateTimeCyan;"},
      {"DPE_DateTimeColor", date(0, 0, 8), "DPE_DateTimeBlack;"},
      {"DPE_DateTimeColor", Oem([](OEMDEV& o) { o.DateTimePageNo.nDT_Color = 2; }), ""},
      {"PageStamp", Oem([](OEMDEV& o) { o.bHeadFooter = 1; o.bPageStamp = 1; o.nPageStampMode = 1; }), "PageStampNoFrntCvr;"},
      {"PageStamp", Oem([](OEMDEV& o) { o.bHeadFooter = 1; o.bPageStamp = 1; o.nPageStampMode = 2; }), "PageStampNoCvr;"},
      {"PageStamp", Oem([](OEMDEV& o) { o.bHeadFooter = 1; o.bPageStamp = 1; }), "PageStampAllPages;"},
      {"PageStamp", Oem([](OEMDEV& o) { o.bHeadFooter = 1; }), ""},
      {"PageStamp", Oem([](OEMDEV& o) { o.bPageStamp = 1; }), ""},
      {"DPE_PageNumSkipPages", Oem([](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; }), ""},
      {"DPE_PageNumSkipPages", dlg(2, [](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.nPN_PrintCover = 1; }), "DPE_PageNumSkip1st;"},
      {"DPE_PageNumSkipPages", dlg(2, [](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.nPN_PrintCover = 2; }), "DPE_PageNumSkip1stLast;"},
      {"DPE_PageNumSkipPages", dlg(2, [](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; }), "DPE_PageNumSkipNoPages;"},
      {"DPE_PageNumSkipPages", dlg(2, [](OEMDEV&) {}), ""},
      {"DPE_PageNumber", nullptr, "DPE_PageNumberOFF;"},
      {"DPE_PageNumber", Oem([](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; }), "DPE_PageNumPrintNotCover;"},
      {"DPE_PageNumber", Oem([](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.bPN_PrintCoverCK = 1; o.DateTimePageNo.nPN_PrintCover = 2; }),
       "DPE_PageNumPrintBCover;"},
      {"DPE_PageNumber", dlg(4, [](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.bPN_PrintCoverCK = 1; o.DateTimePageNo.nPN_PrintCover = 1; }),
       "DPE_PageNumPrintFBCover;"},
      {"DPE_PageNumber", dlg(2, [](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; }), ""},
      {"DPE_PageNumPosition", Oem([](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.nPN_PrintNumPos = 3; }), "DPE_PageNumTopRight;"},
      {"DPE_PageNumPosition", Oem([](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.nPN_PrintNumPos = 8; }), "DPE_PageNumBottom;"},
      {"DPE_PageNumPosition", Oem([](OEMDEV& o) { o.DateTimePageNo.nPN_PrintNumPos = 8; }), ""},
      {"DPE_PageNumColor", Oem([](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.nPN_PrintNumColor = 4; }), "DPE_PageNumBlue;"},
      {"DPE_PageNumColor", Oem([](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; }), "DPE_PageNumBlack;"},
      {"DPE_PN_PageNumFormat", Oem([](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.bPN_PageNumFormat = 1; }), ""},
      {"DPE_PN_PageNumFormat", pnType2([](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.bPN_PageNumFormat = 1; }), "DPE_PN_PageNum_n_n;"},
      {"DPE_PN_PageNumFormat", pnType2([](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.bPN_PageNumFormat = 2; }), "DPE_PN_PageNum_n;"},
      {"DPE_PN_PageNumFormat", pnType2([](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.bPN_PageNumFormat = 3; }), "DPE_PN_PageNum_-n-;"},
      {"DPE_PN_PageNumFormat", pnType2([](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.bPN_PageNumFormat = 4; }), "DPE_PN_PageNum_n-n;"},
      {"DPE_PN_PageNumFormat", pnType2([](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.bPN_PageNumFormat = 5; }), "DPE_PN_PageNum_Pn;"},
      {"DPE_PN_PageNumFormat", pnType2([](OEMDEV& o) { o.DateTimePageNo.bPN_PageNumFormat = 2; }), ""},
      {"DPE_PN_ChapterNum", pnType2([](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; }), "DPE_PN_ChapterNum;"},
      {"DPE_PN_ChapterNum", Oem([](OEMDEV& o) { o.DateTimePageNo.bPageNo = 1; }), ""},
      {"Numbering", Oem([](OEMDEV& o) { o.bNumbering = 1; o.nNumberingType = 2; }), "NumberingNone;"},
      {"Numbering", number([](OEMDEV& o) { o.bNumbering = 1; o.nNumberingType = 2; o.nNumberingMode = 1; }), "WatermarkNumber;"},
      {"Numbering", number([](OEMDEV& o) { o.bNumbering = 1; o.nNumberingMode = 1; }), "NumberingFrntCvr;"},
      {"Numbering", number([](OEMDEV& o) { o.bNumbering = 1; }), "NumberingAllPages;"},
      {"Numbering", headerFooter([](OEMDEV& o) { o.bNumbering = 1; }), "NumberingNone;"},
      {"DPE_Numbering", dlg(4, [](OEMDEV& o) { o.DateTimePageNo.bNumberingPRN = 1; }), "DPE_NumberingON;"},
      {"DPE_Numbering", dlg(4, [](OEMDEV&) {}), "DPE_NumberingOFF;"},
      {"DPE_Numbering", dlg(1, [](OEMDEV& o) { o.DateTimePageNo.bNumberingPRN = 1; }), ""},
      {"DPE_NumberingTextSize", dlg(4, [](OEMDEV& o) { o.DateTimePageNo.bNumberingPRN = 1; o.DateTimePageNo.nNM_TextSizePRN = 1; }), "DPE_NumberingTextSizeN;"},
      {"DPE_NumberingTextSize", dlg(4, [](OEMDEV& o) { o.DateTimePageNo.bNumberingPRN = 1; o.DateTimePageNo.nNM_TextSizePRN = 2; }), "DPE_NumberingTextSizeS;"},
      {"DPE_NumberingTextSize", dlg(4, [](OEMDEV& o) { o.DateTimePageNo.bNumberingPRN = 1; }), "DPE_NumberingTextSizeL;"},
      {"DPE_NumberingTextSize", dlg(4, [](OEMDEV& o) { o.DateTimePageNo.nNM_TextSizePRN = 1; }), ""},
  };
}

inline std::vector<EntryCase> HeaderAndFooterCases() {
  auto hf = [](std::function<void(OEMDEV&)> f) {
    return Oem([f](OEMDEV& o) {
      o.bHeadFooter = 1;
      f(o);
    });
  };
  return {
      {"HeaderFooter", hf([](OEMDEV&) {}), "HeaderFooterON;"},
      {"HeaderFooter", nullptr, "HeaderFooterOFF;"},
      {"HFE_SelectDevSetting", hf([](OEMDEV&) {}), ""},
      {"HFE_HeadDistNum", hf([](OEMDEV&) {}), "HFE_HeadDistNumOFF;"},
      {"HFE_HeadDistNum", hf([](OEMDEV& o) { o.bHFE_PrintHeader = 1; o.bHFE_Digit = 1; }), "HFE_HeadDistNumNumOnly;"},
      {"HFE_HeadDistNum", hf([](OEMDEV& o) { o.bHFE_PrintHeader = 1; }), "HFE_HeadDistNumFixed;"},
      {"HFE_HeadDistNum", Oem([](OEMDEV& o) { o.bHFE_PrintHeader = 1; }), ""},
      {"HFE_HeadStartNum", hf([](OEMDEV& o) { o.bHFE_PrintHeader = 1; }), "HFE_HeadStartNum;"},
      {"HFE_HeadStartNum", hf([](OEMDEV&) {}), ""},
      {"HFE_FootDistNum", hf([](OEMDEV&) {}), "HFE_FootDistNumOFF;"},
      {"HFE_FootDistNum", hf([](OEMDEV& o) { o.bHFE_PrintFooter = 1; o.bHFE_Digit = 1; }), "HFE_FootDistNumNumOnly;"},
      {"HFE_FootDistNum", hf([](OEMDEV& o) { o.bHFE_PrintFooter = 1; }), "HFE_FootDistNumFixed;"},
      {"HFE_FootDistNum", nullptr, ""},
      {"HFE_FootStartNum", hf([](OEMDEV& o) { o.bHFE_PrintFooter = 1; }), "HFE_FootStartNum;"},
      {"HFE_FootStartNum", Oem([](OEMDEV& o) { o.bHFE_PrintFooter = 1; }), ""},
      {"HFE_PagetoPrint", hf([](OEMDEV& o) { o.nHFE_PagetoPrint = 1; }), "HFE_PagetoPrintFirstPage;"},
      {"HFE_PagetoPrint", hf([](OEMDEV&) {}), "HFE_PagetoPrintAllPages;"},
      {"HFE_PagetoPrint", nullptr, ""},
      {"HFE_TextColor", hf([](OEMDEV& o) { o.nHFE_TextColor = 3; }), "HFE_TextColorGreen;"},
      {"HFE_TextColor", hf([](OEMDEV& o) { o.nHFE_TextColor = 6; }), "HFE_TextColorMagenta;"},
      {"HFE_TextColor", hf([](OEMDEV&) {}), "HFE_TextColorBlack;"},
      {"HFE_TextColor", Oem([](OEMDEV& o) { o.nHFE_TextColor = 3; }), ""},
      {"HFE_HeaderPosition", hf([](OEMDEV& o) { o.nHFE_HeaderPos = 2; }), "HFE_HeaderCenter;"},
      {"HFE_HeaderPosition", hf([](OEMDEV& o) { o.nHFE_HeaderPos = 3; }), "HFE_HeaderRight;"},
      {"HFE_HeaderPosition", hf([](OEMDEV& o) { o.nHFE_HeaderPos = 1; }), "HFE_HeaderLeft;"},
      {"HFE_HeaderPosition", nullptr, ""},
      {"HFE_FooterPosition", hf([](OEMDEV& o) { o.nHFE_FooterPos = 3; }), "HFE_FooterRight;"},
      {"HFE_FooterPosition", hf([](OEMDEV& o) { o.nHFE_FooterPos = 7; }), "HFE_FooterLeft;"},
  };
}

inline std::vector<EntryCase> CopyProtectionCases() {
  auto marks = [](std::function<void(OEMDEV&)> f) {
    return Oem([f](OEMDEV& o) {
      o.bCopyProtect = 1;
      o.bStamp = 1;
      f(o);
    });
  };
  auto op = [&](BYTE n) { return marks([n](OEMDEV& o) { o.nCSE_CopyProtectOp = n; }); };
  return {
      {"CopyProtect", marks([](OEMDEV&) {}), "CopyProtectON;"},
      {"CopyProtect", Oem([](OEMDEV& o) { o.bCopyProtect = 1; o.bJobNumber = 1; }), "CopyProtectON;"},
      {"CopyProtect", Oem([](OEMDEV& o) { o.bCopyProtect = 1; }), "CopyProtectOFF;"},  // no mark switch
      {"CopyProtect", Oem([](OEMDEV& o) { o.bSerialNo = 1; }), "CopyProtectOFF;"},
      {"CPE_CompositeMethod", marks([](OEMDEV&) {}), ""},
      {"CP_Pattern", nullptr, "CP_PatternON;"},  // also without copy protection
      {"CP_PatternIndex", nullptr, "CP_PatternIndex;"},
      {"CP_DateTime", marks([](OEMDEV& o) { o.bTimeDate = 1; }), "CP_DateTimeON;"},
      {"CP_DateTime", marks([](OEMDEV&) {}), "CP_DateTimeOFF;"},
      {"CP_DateTime", Oem([](OEMDEV& o) { o.bTimeDate = 1; }), "CP_DateTimeOFF;"},
      {"StartNumber", marks([](OEMDEV&) {}), ""},
      {"CP_StampText", marks([](OEMDEV&) {}), "CP_StampTextON;"},
      {"CP_StampText", nullptr, "CP_StampTextOFF;"},
      {"CPE_CP_Pattern", marks([](OEMDEV&) {}), ""},
      {"CopyProtect_op", op(2), "CP_PasswordCopy;"},
      {"CopyProtect_op", op(3), "CP_CopyProtect;"},
      {"CopyProtect_op", op(4), "CP_RepeatableStamp;"},
      {"CopyProtect_op", op(1), "CP_Tessaline;"},
      {"CopyProtect_op", Oem([](OEMDEV& o) { o.bCopyProtect = 1; o.nCSE_CopyProtectOp = 2; }), ""},
      {"CSE_Password", op(2), "CSE_Password;"},
      {"CSE_Password", op(3), ""},
      {"CSE_Password", Oem([](OEMDEV& o) { o.bStamp = 1; o.nCSE_CopyProtectOp = 2; }), ""},
  };
}
