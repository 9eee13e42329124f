// Feature field binding: the settings table, its conditional groups, the device table, the custom
// paper of the Custom Paper Setting dialog and the fields the device library names.
#include "settings/fieldbinding.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "devicelib.h"
#include "modeldata/capability.h"
#include "modeldata/cmndcdata.h"
#include "settings/ruleenv.h"
#include "textmatch.h"

namespace {

enum Group : LONG {
  kNoGroup = 0,
  kGroupPaperSource,
  kGroupDetailedMedia,
  kGroupAuthTexts,
  kGroupBindingEdge,
  kGroupBindingShift,
  kGroupImageShift,
  kGroupCopyProtect,
  kGroupColourMode,
  kGroupColourAdjust,
  kGroupProfiles,
};

struct SettingLine {
  const char16_t* pszFeature;  // null: the group runs at this place
  size_t offset;
  LONG lType;
  LONG lGroup;
};

// Applied to every model in this order; where several lines match a feature the last wins.
const SettingLine kSettings[] = {
    {u"Orientation", offsetof(OEMDEV, nOrientation), 4, 0},
    {u"PaperSize", offsetof(OEMDEV, nPaperSize), 5, 0},
    {u"OutPaperSize", offsetof(OEMDEV, nOutPaperSize), 5, 0},
    {u"Zoom", offsetof(OEMDEV, bScaleAuto), 4, 0},
    {u"ZoomValue", offsetof(OEMDEV, nScale), 5, 0},
    {u"InTray", offsetof(OEMDEV, nDefaultSource), 5, 0},
    {nullptr, 0, 0, kGroupPaperSource},
    {u"Copies", offsetof(OEMDEV, nCopies), 6, 0},
    {u"Collate", offsetof(OEMDEV, bCollate), 4, 0},
    {u"JobOffset", offsetof(OEMDEV, bJobOffset), 4, 0},
    {u"JobRetention", offsetof(OEMDEV, nOutputMethod), 4, 0},
    {u"PaperOption1", offsetof(OEMDEV, bPaperOption1), 4, 0},
    {u"PaperOption2", offsetof(OEMDEV, bPaperOption2), 4, 0},
    {u"UserPaper_Width", offsetof(OEMDEV, sizInUserDefPaperMM.cx), 5, 0},
    {u"UserPaper_Length", offsetof(OEMDEV, sizInUserDefPaperMM.cy), 5, 0},
    {u"OutUserPaper_Width", offsetof(OEMDEV, sizOutUserDefPaperMM.cx), 5, 0},
    {u"OutUserPaper_Length", offsetof(OEMDEV, sizOutUserDefPaperMM.cy), 5, 0},
    {u"JobName", offsetof(OEMDEV, nJobNameMode), 4, 0},
    {u"HidePassword", offsetof(OEMDEV, bHidePassword), 4, 0},
    {nullptr, 0, 0, kGroupDetailedMedia},
    {u"ServerSetting", offsetof(OEMDEV, nServerSetting), 5, 0},
    {nullptr, 0, 0, kGroupAuthTexts},
    {u"Nup", offsetof(OEMDEV, bNup), 4, 0},
    {u"Nup_op", offsetof(OEMDEV, nNup), 4, 0},
    {u"Combination", offsetof(OEMDEV, bLayout), 4, 0},
    {u"Combination_op", offsetof(OEMDEV, nLayoutMode), 4, 0},
    {u"Rotate180", offsetof(OEMDEV, bRotate180), 4, 0},
    {u"SaveBlankPaper", offsetof(OEMDEV, bStopBlankPaper), 4, 0},
    {u"Chapter", offsetof(OEMDEV, bChapterMode), 4, 0},
    {u"DoubleSides", offsetof(OEMDEV, nDuplex), 4, 0},
    {u"AdhesiveBind", offsetof(OEMDEV, bMusenToji), 4, 0},
    {nullptr, 0, 0, kGroupBindingEdge},
    {u"BindingShift", offsetof(OEMDEV, bBinding), 4, 0},
    {u"ImageShift", offsetof(OEMDEV, bImgShift), 4, 0},
    {u"NupStyle", offsetof(OEMDEV, nPageLayout), 4, 0},
    {u"BorderLine", offsetof(OEMDEV, bNupBorder_ui), 4, 0},
    {u"BorderLine_op", offsetof(OEMDEV, bPageBorder), 4, 0},
    {u"PosterMarginLine", offsetof(OEMDEV, nPosterMarginLine), 4, 0},
    {u"BookletBinding", offsetof(OEMDEV, nBookletOrder), 4, 0},
    {u"BookletBorder", offsetof(OEMDEV, bBookletBorder), 4, 0},
    {u"BindShift_Mode", offsetof(OEMDEV, nBindingMode), 4, 0},
    {nullptr, 0, 0, kGroupBindingShift},
    {u"BindShift_Unit", offsetof(OEMDEV, byBindingUnit), 4, 0},
    {u"BindShift_Same", offsetof(OEMDEV, bBindingSame), 4, 0},
    {nullptr, 0, 0, kGroupImageShift},
    {u"ImgShiftPrn_Unit", offsetof(OEMDEV, byImageShiftUnit), 4, 0},
    {u"PrintPosition", offsetof(OEMDEV, nPrintPosition), 4, 0},
    {u"Staple", offsetof(OEMDEV, bStaple), 4, 0},
    {u"Staple_op", offsetof(OEMDEV, nStapleMode), 4, 0},
    {u"HolePunch", offsetof(OEMDEV, bPunch), 4, 0},
    {u"HolePunch_op", offsetof(OEMDEV, nPunchNum), 4, 0},
    {u"CenterStaple", offsetof(OEMDEV, bCenterStapleFold), 4, 0},
    {u"CenterErase", offsetof(OEMDEV, bCenterErase), 4, 0},
    {u"OutputTray", offsetof(OEMDEV, nOutBin), 5, 0},
    {u"OutputOrder", offsetof(OEMDEV, nOutputMode), 4, 0},
    {u"Folding", offsetof(OEMDEV, bFolding), 4, 0},
    {u"Folding_op", offsetof(OEMDEV, nFoldingMode), 4, 0},
    {u"Trim", offsetof(OEMDEV, bTrim), 4, 0},
    {u"DivideOutput", offsetof(OEMDEV, bPageLoop), 4, 0},
    {u"DivideFinish", offsetof(OEMDEV, nPageLoopNum), 5, 0},
    {u"PileMode", offsetof(OEMDEV, bPileMode), 4, 0},
    {u"Tandem", offsetof(OEMDEV, bTandem), 4, 0},
    {u"PerfectBinding", offsetof(OEMDEV, bPerfectBinding), 4, 0},
    {u"TABImageShift", offsetof(OEMDEV, bTABImageShift), 4, 0},
    {u"PaperArrangement", offsetof(OEMDEV, bPaperArrangement), 4, 0},
    {u"PBCoverMode", offsetof(OEMDEV, nCoverMode), 4, 0},
    {u"PBCoverTray", offsetof(OEMDEV, nCoverTray), 4, 0},
    {u"PBCoverDuplex", offsetof(OEMDEV, bCoverDuplex), 4, 0},
    {u"PBCoverTriming", offsetof(OEMDEV, bCoverTrim), 4, 0},
    {u"PBSpinWidth", offsetof(OEMDEV, nSpinWidth_mm), 5, 0},
    {u"TABImageShift_MM", offsetof(OEMDEV, nTABWidth_mm), 5, 0},
    {u"FrontCover", offsetof(OEMDEV, bFrontCover), 4, 0},
    {u"FrontCover_op", offsetof(OEMDEV, nFrontCoverMode), 4, 0},
    {u"FCoverTray", offsetof(OEMDEV, nFrontCoverTray), 5, 0},
    {u"BackCover", offsetof(OEMDEV, bBackCover), 4, 0},
    {u"BackCover_op", offsetof(OEMDEV, nBackCoverMode), 4, 0},
    {u"BCoverTray", offsetof(OEMDEV, nBackCoverTray), 5, 0},
    {u"OHP_Interleave", offsetof(OEMDEV, bOHP), 4, 0},
    {u"OHP_Interleave_op", offsetof(OEMDEV, nOHPMode), 4, 0},
    {u"OHPIntTray", offsetof(OEMDEV, nOHPTray), 5, 0},
    {u"SeparatePage", offsetof(OEMDEV, CoverPrinter.bSeparator), 4, 0},
    {u"SeparatePage_op", offsetof(OEMDEV, CoverPrinter.nSeparatorMode), 4, 0},
    {u"SeparatePageTray", offsetof(OEMDEV, CoverPrinter.nSeparatorTray), 5, 0},
    {u"Watermark", offsetof(OEMDEV, bWmk), 4, 0},
    {u"Watermark_op", offsetof(OEMDEV, wWmkListPos), 6, 0},
    {u"HeaderFooter", offsetof(OEMDEV, bHeadFooter), 4, 0},
    {u"CopyProtect", offsetof(OEMDEV, bCopyProtect), 4, 0},
    {u"CopyProtect_op", offsetof(OEMDEV, nCSE_CopyProtectOp), 4, 0},
    {u"Overlay", offsetof(OEMDEV, bOverlay), 4, 0},
    {u"Overlay_op", offsetof(OEMDEV, nFormListPos), 5, 0},
    {u"Ovl_Create", offsetof(OEMDEV, bCreateForm), 4, 0},
    {u"Ovl_Pages", offsetof(OEMDEV, nOverlay), 4, 0},
    {u"Ovl_Placement", offsetof(OEMDEV, nFormLaying), 4, 0},
    {u"Ovl_OtherPages", offsetof(OEMDEV, bEnable2p), 4, 0},
    {u"Overlay_Switch", offsetof(OEMDEV, nOverlay_Switch_op), 4, 0},
    {u"DevOvlSurfacePrint", offsetof(OEMDEV, DevOvlInfo.bDevOvlSurfacePrint), 4, 0},
    {u"DevOvlSurfaceSelName", offsetof(OEMDEV, DevOvlInfo.DevOvlSurface.nDevOvlNo), 4, 0},
    {u"DevOvlSurfaceSelColor", offsetof(OEMDEV, DevOvlInfo.DevOvlSurface.nDevOvlColor), 4, 0},
    {u"DevOvlSurfaceSelDensity", offsetof(OEMDEV, DevOvlInfo.DevOvlSurface.nDevOvlDensity), 4, 0},
    {u"DevOvlSurfaceSelPlacement", offsetof(OEMDEV, DevOvlInfo.DevOvlSurface.nDevOvlPlacement), 4, 0},
    {u"DevOvlBackPrint", offsetof(OEMDEV, DevOvlInfo.bDevOvlBackPrint), 4, 0},
    {u"DevOvlBackSelName", offsetof(OEMDEV, DevOvlInfo.DevOvlBack.nDevOvlNo), 4, 0},
    {u"DevOvlBackSelColor", offsetof(OEMDEV, DevOvlInfo.DevOvlBack.nDevOvlColor), 4, 0},
    {u"DevOvlBackSelDensity", offsetof(OEMDEV, DevOvlInfo.DevOvlBack.nDevOvlDensity), 4, 0},
    {u"DevOvlBackSelPlacement", offsetof(OEMDEV, DevOvlInfo.DevOvlBack.nDevOvlPlacement), 4, 0},
    {u"DevOvlSameSurface", offsetof(OEMDEV, DevOvlInfo.bDevOvlSameSurface), 4, 0},
    {u"DevOvlPages", offsetof(OEMDEV, DevOvlInfo.nDevOvlPages), 4, 0},
    {u"DateTime", offsetof(OEMDEV, DateTimePageNo.bDateTime), 4, 0},
    {u"PageNumber", offsetof(OEMDEV, DateTimePageNo.bPageNo), 4, 0},
    {u"DPE_DateTimeColor", offsetof(OEMDEV, DateTimePageNo.nDT_Color), 4, 0},
    {u"DPE_PageNumStartPage", offsetof(OEMDEV, DateTimePageNo.nPN_StartPage), 8, 0},
    {u"DPE_PageNumStartNum", offsetof(OEMDEV, DateTimePageNo.nPN_StartNum), 8, 0},
    {u"DPE_PN_ChapterNum", offsetof(OEMDEV, DateTimePageNo.nPN_ChapterNum), 8, 0},
    {u"DPE_PN_PageNumFormat", offsetof(OEMDEV, DateTimePageNo.bPN_PageNumFormat), 4, 0},
    {u"DPE_PageNumColor", offsetof(OEMDEV, DateTimePageNo.nPN_PrintNumColor), 4, 0},
    {u"Numbering", offsetof(OEMDEV, bNumbering), 4, 0},
    {u"WM_Style", offsetof(OEMDEV, WmkInfo.nStyle), 5, 0},
    {u"WM_Color", offsetof(OEMDEV, WmkInfo.crColor), 10, 0},
    {u"WM_Size", offsetof(OEMDEV, WmkInfo.wSize), 6, 0},
    {u"WM_Box", offsetof(OEMDEV, WmkInfo.wFrame), 6, 0},
    {u"WM_Pos_X", offsetof(OEMDEV, WmkInfo.ptWmkPos.x), 8, 0},
    {u"WM_Pos_Y", offsetof(OEMDEV, WmkInfo.ptWmkPos.y), 8, 0},
    {u"WM_Angle", offsetof(OEMDEV, WmkInfo.nAngle), 5, 0},
    {u"WM_Transparent", offsetof(OEMDEV, WmkInfo.bBkGrnd), 4, 0},
    {u"WM_FirstPage", offsetof(OEMDEV, WmkInfo.bFstPg), 4, 0},
    {u"WM_Repeat", offsetof(OEMDEV, WmkInfo.bMultiStamp), 4, 0},
    {u"NME_Type", offsetof(OEMDEV, nNumberingType), 4, 0},
    {u"NME_PagetoPrint", offsetof(OEMDEV, nNumberingMode), 4, 0},
    {u"NME_StartNumber", offsetof(OEMDEV, nNumberingStartNum), 5, 0},
    {u"NME_Color", offsetof(OEMDEV, nNumberingColor), 4, 0},
    {u"NME_Density", offsetof(OEMDEV, nNumberingDensity), 4, 0},
    {u"HF_Numbering", offsetof(OEMDEV, bNumbering), 4, 0},
    {u"HF_Type", offsetof(OEMDEV, nNumberingType), 4, 0},
    {u"HF_PagetoPrint", offsetof(OEMDEV, nNumberingMode), 4, 0},
    {u"HF_StartNumber", offsetof(OEMDEV, nNumberingStartNum), 5, 0},
    {u"HF_Color", offsetof(OEMDEV, nNumberingColor), 4, 0},
    {u"HFE_PrintHeader", offsetof(OEMDEV, bHFE_PrintHeader), 4, 0},
    {u"HFE_PrintFooter", offsetof(OEMDEV, bHFE_PrintFooter), 4, 0},
    {u"HFE_TextColor", offsetof(OEMDEV, nHFE_TextColor), 5, 0},
    {u"HFE_HeaderPosition", offsetof(OEMDEV, nHFE_HeaderPos), 4, 0},
    {u"HFE_FooterPosition", offsetof(OEMDEV, nHFE_FooterPos), 4, 0},
    {u"CP_StampText", offsetof(OEMDEV, bStamp), 4, 0},
    {u"CP_StampType", offsetof(OEMDEV, nStampType), 4, 0},
    {u"CP_FixedStamp_op", offsetof(OEMDEV, nFixedStamp), 4, 0},
    {u"CP_RegistStamp_op", offsetof(OEMDEV, nRecordStamp), 4, 0},
    {u"CP_DateTime", offsetof(OEMDEV, bTimeDate), 4, 0},
    {u"CP_SerialNumber", offsetof(OEMDEV, bSerialNo), 4, 0},
    {u"CPE_CompositeMethod", offsetof(OEMDEV, bCompositeMethod), 4, 0},
    {u"CPE_SS_Placement", offsetof(OEMDEV, nCPE_SS_Placement), 4, 0},
    {u"CPE_SS_Color", offsetof(OEMDEV, nCPE_SS_Color), 4, 0},
    {u"CPE_SS_Density", offsetof(OEMDEV, nCPE_SS_Density), 9, 0},
    {u"CSE_String", offsetof(OEMDEV, bStamp), 4, 0},
    {u"CSE_String_op", offsetof(OEMDEV, nFixedStamp), 4, 0},
    {nullptr, 0, 0, kGroupCopyProtect},
    {u"DPE_DateTime", offsetof(OEMDEV, DateTimePageNo.bDateTime), 4, 0},
    {u"DPE_DateTimePagetoPrint", offsetof(OEMDEV, DateTimePageNo.nDT_PagetoPrint), 5, 0},
    {u"DPE_PageNumber", offsetof(OEMDEV, DateTimePageNo.bPageNo), 4, 0},
    {nullptr, 0, 0, kGroupColourMode},
    {u"ColorSetting", offsetof(OEMDEV, nColorMatch), 4, 0},
    {u"Resolution", offsetof(OEMDEV, byResolution), 4, 0},
    {u"Pattern", offsetof(OEMDEV, nColorPattern), 4, 0},
    {u"ImageCompression", offsetof(OEMDEV, nCompressMode), 4, 0},
    {u"GlossyMode", offsetof(OEMDEV, bGlossyMode), 4, 0},
    {u"Point4Character", offsetof(OEMDEV, bPoint4Char), 4, 0},
    {u"DiminBarcode", offsetof(OEMDEV, bDiminBarcode), 4, 0},
    {u"ColorSeparation", offsetof(OEMDEV, bColorSeparation), 4, 0},
    {u"EdgeType", offsetof(OEMDEV, bEdgeType), 4, 0},
    {u"EdgeType_op", offsetof(OEMDEV, nEdgeType), 4, 0},
    {u"AutoTrapping", offsetof(OEMDEV, bAutoTrapping), 4, 0},
    {u"BlackOverPrint", offsetof(OEMDEV, bBlackOverPrint), 4, 0},
    {u"BlackOverPrint_op", offsetof(OEMDEV, nBlackOverPrint), 4, 0},
    {u"TonerSave", offsetof(OEMDEV, bTonerSave), 4, 0},
    {u"PrintWithBlack", offsetof(OEMDEV, bPrintBlack), 4, 0},
    {u"PrintWithBlack_op", offsetof(OEMDEV, nPrintBlack), 4, 0},
    {u"ColAdj_Object", offsetof(OEMDEV, ColorAdjustMFP.nMatchSettings), 4, 0},
    {u"ColAdj_EachObject_op", offsetof(OEMDEV, ColorAdjustMFP.nMatchType), 4, 0},
    {nullptr, 0, 0, kGroupColourAdjust},
    {u"ColAdj_MatchBalance", offsetof(OEMDEV, ColorAdjustMFP.EachEtc.nMatchBalance), 4, 0},
    {u"ColAdj_ScreenSmooth", offsetof(OEMDEV, ColorAdjustMFP.EachEtc.nScreenSmooth), 4, 0},
    {u"Dnst_Density", offsetof(OEMDEV, nMonoDensity), 9, 0},
    {u"ColAdj_Brightness", offsetof(OEMDEV, nMonoBrightness), 9, 0},
    {u"ColAdj_Contrast", offsetof(OEMDEV, nMonoContrast), 9, 0},
    {u"RGBProf", offsetof(OEMDEV, nCommonRGBColor), 5, 0},
    {u"Img_RGBColorMatch", offsetof(OEMDEV, ColorImage.nColorChg), 4, 0},
    {u"Img_RGBGray", offsetof(OEMDEV, ColorImage.nMkBlack), 4, 0},
    {u"Img_Halftone", offsetof(OEMDEV, ColorImage.nScreen), 4, 0},
    {u"Text_RGBColorMatch", offsetof(OEMDEV, ColorChar.nColorChg), 4, 0},
    {u"Text_RGBGray", offsetof(OEMDEV, ColorChar.nMkBlack), 4, 0},
    {u"Text_Halftone", offsetof(OEMDEV, ColorChar.nScreen), 4, 0},
    {u"Graphics", offsetof(OEMDEV, nColorGraphics), 4, 0},
    {u"Graph_RGBColorMatch", offsetof(OEMDEV, ColorGraphics.nColorChg), 4, 0},
    {u"Graph_RGBGray", offsetof(OEMDEV, ColorGraphics.nMkBlack), 4, 0},
    {u"Graph_Halftone", offsetof(OEMDEV, ColorGraphics.nScreen), 4, 0},
    {nullptr, 0, 0, kGroupProfiles},
    {u"Img_RGBProf", offsetof(OEMDEV, nImageRGBColor), 5, 0},
    {u"Img_Destination", offsetof(OEMDEV, nImageDestColor), 5, 0},
    {u"Text_RGBProf", offsetof(OEMDEV, nCharRGBColor), 5, 0},
    {u"Text_Destination", offsetof(OEMDEV, nCharDestColor), 5, 0},
    {u"Graph_RGBProf", offsetof(OEMDEV, nGraphicsRGBColor), 5, 0},
    {u"Graph_Destination", offsetof(OEMDEV, nGraphDestColor), 5, 0},
    {u"ICM_Method", offsetof(OEMDEV, ColorICM.nMethod), 4, 0},
    {u"ICM_Intent", offsetof(OEMDEV, ColorICM.nIntent), 4, 0},
    {u"FontDownload", offsetof(OEMDEV, nFontDownLoad), 4, 0},
    {u"FontSubstitute", offsetof(OEMDEV, nTTFont), 4, 0},
    {u"UserAuthentication", offsetof(OEMDEV, bUserAuthentication), 4, 0},
    {u"AccountTrack", offsetof(OEMDEV, bAccountTrackOn), 4, 0},
    {u"EmailNotify", offsetof(OEMDEV, bEmailNotify), 4, 0},
    {u"UserAuthentication_RB", offsetof(OEMDEV, nUserType), 4, 0},
    {u"OverlayForPPT", offsetof(OEMDEV, bPPTRmvWhiteBkg), 3, 0},
    {u"RectOutMode", offsetof(OEMDEV, bRectOutMode), 4, 0},
    {u"ChkBlankRatio", offsetof(OEMDEV, bChkBlankRatio), 4, 0},
    {u"ChkBlankRatio_op", offsetof(OEMDEV, nChkBlankRatio), 4, 0},
};

struct DeviceLine {
  const char16_t* pszFeature;
  size_t offset;  // into the DEVOPTION
  LONG lType;
};
const DeviceLine kDeviceLines[] = {
    {u"TrailMark", 558, 4},         {u"AutoAcquisition", 560, 5},  {u"DestCustomize", 562, 4},
    {u"EMFSpool", 952, 5},          {u"DisplayConstMsg", 954, 5},  {u"UseServerForm", 956, 5},
    {u"FirstSheetAll", 958, 5},     {u"HardSecurityMode", 960, 5}, {u"VerifyAuthentic", 962, 5},
    {u"PopupAuthenticDlg", 964, 5}, {u"Overlay_Shared", 976, 5},
};
// Features of the printer's pages without a field of their own.
const char16_t* const kDeviceOnly[] = {
    u"RefreshOption",
    u"AcquisitionSetting",
    u"StartUp",
    u"MediaType_Size",
    u"MediaType_Orientation",
    u"MediaType_Paper",
    u"MediaType_Weight",
    u"MediaType_Color",
    u"MediaType_Hole",
    u"DestPrinterName_op",
    u"Settings_UserName",
    u"Settings_HostName",
    u"Settings_AccessNumber",
    u"CustomPaperList",
    u"Paper_Add",
    u"Paper_Del",
    u"Paper_Name",
    u"Paper_Unit",
};

struct BindContext {
  FeatureControlRow* row;
  OEMDEV* oem;
  const CMNDCDATA* cmn;
  BYTE* base;
};

void Bind(FeatureControlRow* row, void* field, LONG type) {
  row->pBoundField = field;
  row->lFieldType = type;
}

void BindIf(BindContext& c, const char16_t* feature, void* field, LONG type) {
  if (LowerAsciiChar(c.row->szFeature[0]) == LowerAsciiChar(feature[0]) &&
      SameNoCase(c.row->szFeature, feature))
    Bind(c.row, field, type);
}

const char16_t* const kTrayMediaFeatures[] = {u"MediaType_Tray1", u"MediaType_Tray2", u"MediaType_Tray3",
                                              u"MediaType_Tray4", u"MediaType_LCT",   u"MediaType_Manual"};
const char* const kTrayKeys[] = {"InTray1", "InTray2", "InTray3", "InTray4", "InTrayLCT", "InTrayManual"};

LONG AutoTrayId() {
  return TrayKeywordTable[0].nTrayId;
}

void ApplyGroup(BindContext& c, LONG group) {
  OEMDEV* o = c.oem;
  const CMNDCDATA* m = c.cmn;
  // Switches of the packed capability record, read by their offsets.
  const auto sw = [&](size_t offset) {
    LONG v = 0;
    if (m) std::memcpy(&v, reinterpret_cast<const BYTE*>(m) + offset, sizeof v);
    return v != 0;
  };
  switch (group) {
    case kGroupPaperSource:
      if (sw(offsetof(CMNDCDATA, MediaTypeDetail))) break;
      BindIf(c, u"MediaType", &o->nMediaType, 5);
      for (int k = 0; k < 6; ++k) {
        if (!SameNoCase(c.row->szFeature, kTrayMediaFeatures[k])) continue;
        for (int e = 0; e < OEMDEV_TRAY_COUNT; ++e)
          if (SameNoCase(o->PTInfoEach[e].szKey, kTrayKeys[k])) {
            Bind(c.row, &o->PTInfoEach[e].nPaperType2, 5);
            break;
          }
      }
      break;
    case kGroupDetailedMedia: {
      if (!sw(offsetof(CMNDCDATA, MediaTypeDetail))) break;
      TRAYINFO* t = nullptr;
      if (PaperTrayDialogState == 1 || o->nDefaultSource == AutoTrayId()) {
        t = &o->PTInfoAuto;
      } else {
        // A tray beyond the ten entries has no media fields: its features stay unbound.
        const LONG pos = GetTrayPosition(o->nDefaultSource);
        if (pos >= 0 && pos < OEMDEV_TRAY_COUNT) t = &o->PTInfoEach[pos];
      }
      if (!t) break;
      BindIf(c, u"MediaType", &t->nPaperType2, 5);
      if (sw(offsetof(CMNDCDATA, MediaWeight))) BindIf(c, u"MediaWeight", &t->nPaperWeight, 5);
      if (sw(offsetof(CMNDCDATA, MediaColor))) BindIf(c, u"MediaColor", &t->nPaperColor, 5);
      if (sw(offsetof(CMNDCDATA, MediaPrePunched))) BindIf(c, u"MediaPrePunched", &t->nPaperPrePunched, 4);
      break;
    }
    case kGroupAuthTexts:
      if (sw(offsetof(CMNDCDATA, TreeDomainName))) BindIf(c, u"TreeDomainName", &o->szTreeDomainName, 9);
      if (sw(offsetof(CMNDCDATA, ExpenseCode))) BindIf(c, u"ExpenseCode", &o->szExpenseCode, 9);
      break;
    case kGroupBindingEdge: {
      if (sw(offsetof(CMNDCDATA, BindingEdge))) {
        const LONG land = IsOemDevPaperLandscape(o);
        BindIf(c,
               land == 0   ? u"BindingEdge_PRN_Portrait"
               : land == 1 ? u"BindingEdge_PRN_Landscape"
                           : u"BindingEdge_MFP",
               &o->nBinding, 4);
      } else {
        BindIf(c, u"BindingEdge_MFP", &o->nBinding, 4);
      }
      BindIf(c, u"BindingEdge_MFP", &o->nBinding, 4);
      break;
    }
    case kGroupBindingShift:
      BindIf(c, u"BindShift_Front", o->byBindingUnit == 0 ? &o->nBindingUp : &o->nBindingUp_Inch, 5);
      BindIf(c, u"BindShift_Back", o->byBindingUnit == 0 ? &o->nBindingDown : &o->nBindingDown_Inch, 5);
      break;
    case kGroupImageShift: {
      const bool mm = o->byImageShiftUnit == 0;
      BindIf(c, u"ImgShiftPrn_FrontH", mm ? &o->nFrontImgShiftX : &o->nFrontImgShiftX_Inch, 5);
      BindIf(c, u"ImgShiftPrn_FrontV", mm ? &o->nFrontImgShiftY : &o->nFrontImgShiftY_Inch, 5);
      BindIf(c, u"ImgShiftPrn_BackH", mm ? &o->nBackImgShiftX : &o->nBackImgShiftX_Inch, 5);
      BindIf(c, u"ImgShiftPrn_BackV", mm ? &o->nBackImgShiftY : &o->nBackImgShiftY_Inch, 5);
      break;
    }
    case kGroupCopyProtect: {
      const bool cse = m && m->CopyProtect == 2;
      BindIf(c, cse ? u"CSE_DistributionNumber" : u"CPE_DistributionNumber", &o->bDistributionNumber, 4);
      BindIf(c, cse ? u"CSE_JobNumber" : u"CPE_JobNumber", &o->bJobNumber, 4);
      BindIf(c, cse ? u"CSE_TextAngle" : u"CP_Angle", &o->nAngle, 4);
      BindIf(c, cse ? u"CSE_TextSize" : u"CP_PatternSize", &o->nPatternSize, 4);
      BindIf(c, cse ? u"CSE_CP_Color" : u"CPE_CP_Color", &o->nCPE_CP_Color, 4);
      BindIf(c, cse ? u"CSE_CP_Placement" : u"CPE_CP_Placement", &o->nCPE_CP_Placement, 4);
      BindIf(c, cse ? u"CSE_CP_Pattern" : u"CPE_CP_Pattern", &o->nBackPattern, 4);
      BindIf(c, cse ? u"CSE_CP_Effect" : u"CP_Pattern", &o->nPattern, 4);
      BindIf(c, cse ? u"CSE_CP_Density" : u"CPE_CP_Density", &o->nCPE_CP_Density, 5);
      break;
    }
    case kGroupColourMode:
      BindIf(c, m && m->SelectColorUI == 1 ? u"SelectColor" : u"SelectColor_RB", &o->nColorMode, 4);
      if (sw(offsetof(CMNDCDATA, SelectColor2Color))) BindIf(c, u"TwoColors", &o->nSelectTwoColors, 4);
      break;
    case kGroupColourAdjust: {
      COLORADJUSTMFP& a = o->ColorAdjustMFP;
      COLADJMATCH* match = nullptr;
      COLADJBALANCE* balance = nullptr;
      COLADJOTHERS* others = nullptr;
      if (a.nMatchSettings != 1) {
        match = &a.MatchAll;
        balance = &a.BalanceAll;
        others = &a.OthersAll;
      } else {
        COLADJGROUP* g = nullptr;
        if (a.nMatchType == 1)
          g = &a.EachPhoto;
        else if (a.nMatchType == 2)
          g = (m && m->Dlg_ColorAdjust == 1 && m->Dlg_ColorAdjust_Type == 2) ? &a.EachEtcType2 : nullptr;
        else
          g = &a.EachText;
        if (!g) break;
        match = &g->Match;
        balance = &g->Balance;
        others = &g->Others;
      }
      BindIf(c, u"ColAdj_ColorMatchType", &match->nType, 4);
      BindIf(c, u"ColAdj_Brightness", &match->nBrightness, 9);
      BindIf(c, u"ColAdj_Contrast", &match->nContrast, 9);
      BindIf(c, u"ColAdj_Saturation", &match->nSaturation, 9);
      BindIf(c, u"ColAdj_Cyan", &balance->nCyan, 9);
      BindIf(c, u"ColAdj_Magenta", &balance->nMagenta, 9);
      BindIf(c, u"ColAdj_Yellow", &balance->nYellow, 9);
      BindIf(c, u"ColAdj_Black", &balance->nBlack, 9);
      BindIf(c, u"ColAdj_PureBlack", &others->nPureBlack, 4);
      BindIf(c, u"ColAdj_Screen", &others->nScreen, 4);
      BindIf(c, u"ColAdj_Smoothing", &others->nSmoothing, 4);
      break;
    }
    case kGroupProfiles: {
      if (!sw(offsetof(CMNDCDATA, ColorAdjustIccProf))) break;
      const COLORADJUSTMFP& a = o->ColorAdjustMFP;
      SHORT* rgb = &o->nCharRGBColor;
      SHORT* dest = &o->nCharDestColor;
      if (a.nMatchSettings == 1 && a.nMatchType == 1) {
        rgb = &o->nImageRGBColor;
        dest = &o->nImageDestColor;
      } else if (a.nMatchSettings == 1 && a.nMatchType == 2) {
        rgb = &o->nGraphicsRGBColor;
        dest = &o->nGraphDestColor;
      }
      BindIf(c, u"ColAdj_RGBProf", rgb, 5);
      BindIf(c, u"ColAdj_DestinationProf", dest, 5);
      break;
    }
    default:
      break;
  }
}

// Every feature name a group may bind (whatever the model, units, tray or object): a group is run
// for a row only when the row's feature is one of its names.
struct GroupNames {
  LONG lGroup;
  std::initializer_list<const char16_t*> names;
};
const GroupNames kGroupNames[] = {
    {kGroupPaperSource,
     {u"MediaType", u"MediaType_Tray1", u"MediaType_Tray2", u"MediaType_Tray3", u"MediaType_Tray4",
      u"MediaType_LCT", u"MediaType_Manual"}},
    {kGroupDetailedMedia, {u"MediaType", u"MediaWeight", u"MediaColor", u"MediaPrePunched"}},
    {kGroupAuthTexts, {u"TreeDomainName", u"ExpenseCode"}},
    {kGroupBindingEdge, {u"BindingEdge_PRN_Portrait", u"BindingEdge_PRN_Landscape", u"BindingEdge_MFP"}},
    {kGroupBindingShift, {u"BindShift_Front", u"BindShift_Back"}},
    {kGroupImageShift,
     {u"ImgShiftPrn_FrontH", u"ImgShiftPrn_FrontV", u"ImgShiftPrn_BackH", u"ImgShiftPrn_BackV"}},
    {kGroupCopyProtect,
     {u"CSE_DistributionNumber", u"CPE_DistributionNumber", u"CSE_JobNumber", u"CPE_JobNumber",
      u"CSE_TextAngle", u"CP_Angle", u"CSE_TextSize", u"CP_PatternSize", u"CSE_CP_Color", u"CPE_CP_Color",
      u"CSE_CP_Placement", u"CPE_CP_Placement", u"CSE_CP_Pattern", u"CPE_CP_Pattern", u"CSE_CP_Effect",
      u"CP_Pattern", u"CSE_CP_Density", u"CPE_CP_Density"}},
    {kGroupColourMode, {u"SelectColor", u"SelectColor_RB", u"TwoColors"}},
    {kGroupColourAdjust,
     {u"ColAdj_ColorMatchType", u"ColAdj_Brightness", u"ColAdj_Contrast", u"ColAdj_Saturation",
      u"ColAdj_Cyan", u"ColAdj_Magenta", u"ColAdj_Yellow", u"ColAdj_Black", u"ColAdj_PureBlack",
      u"ColAdj_Screen", u"ColAdj_Smoothing"}},
    {kGroupProfiles, {u"ColAdj_RGBProf", u"ColAdj_DestinationProf"}},
};

bool IsGroupName(LONG lGroup, const char16_t* pszFeature) {
  for (const GroupNames& g : kGroupNames)
    if (g.lGroup == lGroup) {
      for (const char16_t* name : g.names)
        if (SameNoCase(pszFeature, name)) return true;
      return false;
    }
  return true;  // a group without a list is run for every row
}

// The lines of the settings table (and of the device tables) that concern one row, found once per
// feature name: binding then visits a handful of lines per row instead of comparing the row's name
// with every line of every table on each change of a setting.
struct RowPlan {
  char16_t szFeature[32];
  bool bValid;
  std::vector<WORD> settingLines;  // indexes into kSettings, in table order
  std::vector<WORD> deviceLines;   // indexes into kDeviceLines
  bool bDeviceOnly;
  const FeatureControlRow* pTable;  // the table and its build the plan was made for
  DWORD dwBuild;
  const DevOptionEntry* pDevOptions;  // the device-option table the index was found in
  LONG lInstallable;                  // an installable row's position in it, -1 when not listed
};
std::vector<RowPlan> g_RowPlans;

RowPlan& PlanFor(const FeatureControlRow* pTable, size_t index) {
  if (g_RowPlans.size() <= index) g_RowPlans.resize(index + 1);
  RowPlan& plan = g_RowPlans[index];
  const FeatureControlRow* row = &pTable[index];
  // Rows keep their names for the life of a table, except the binding-edge row.
  if (plan.bValid && plan.pTable == pTable && plan.dwBuild == g_dwFeatureTableBuilds &&
      (row->lControlId != FEATURE_BINDING_EDGE_CONTROL ||
       std::memcmp(plan.szFeature, row->szFeature, sizeof plan.szFeature) == 0))
    return plan;
  plan.pTable = pTable;
  plan.dwBuild = g_dwFeatureTableBuilds;
  std::memcpy(plan.szFeature, row->szFeature, sizeof plan.szFeature);
  plan.settingLines.clear();
  plan.deviceLines.clear();
  for (size_t i = 0; i < std::size(kSettings); ++i) {
    const SettingLine& line = kSettings[i];
    if (line.pszFeature ? SameNoCase(row->szFeature, line.pszFeature)
                        : IsGroupName(line.lGroup, row->szFeature))
      plan.settingLines.push_back(static_cast<WORD>(i));
  }
  for (size_t i = 0; i < std::size(kDeviceLines); ++i)
    if (SameNoCase(row->szFeature, kDeviceLines[i].pszFeature))
      plan.deviceLines.push_back(static_cast<WORD>(i));
  plan.bDeviceOnly = false;
  for (const char16_t* name : kDeviceOnly)
    plan.bDeviceOnly = plan.bDeviceOnly || SameNoCase(row->szFeature, name);
  plan.pDevOptions = nullptr;
  plan.lInstallable = -1;
  plan.bValid = true;
  return plan;
}

// The position of an installable row's option in the device-option table.
LONG InstallableIndex(RowPlan& plan, const FeatureControlRow* row, const DevOptionEntry* pDevOptions) {
  if (plan.pDevOptions == pDevOptions && pDevOptions) return plan.lInstallable;
  plan.pDevOptions = pDevOptions;
  plan.lInstallable = -1;
  LONG k = 0;
  for (const DevOptionEntry* d = pDevOptions; d && d->head.szKeyword[0]; ++d, ++k) {
    WCHAR szName[32] = {};
    MultiByteToWideChar(CP_ACP, 0, d->head.szKeyword, -1, szName, 31);
    if (SameNoCase(row->szFeature, reinterpret_cast<const char16_t*>(szName))) {
      plan.lInstallable = k;
      break;
    }
  }
  return plan.lInstallable;
}

void PlannedSettingsPass(BindContext& c, const RowPlan& plan) {
  for (WORD i : plan.settingLines) {
    const SettingLine& line = kSettings[i];
    if (!line.pszFeature)
      ApplyGroup(c, line.lGroup);
    else
      Bind(c.row, c.base + line.offset, line.lType);
  }
}

void DevicePass(FeatureControlRow* row, RowPlan& plan, DEVOPTION* pDevOption,
                const DevOptionEntry* pDevOptions) {
  if (row->bInstallable) {
    const LONG k = InstallableIndex(plan, row, pDevOptions);
    if (k < 0) return;
    // The record holds 64 selected-value indexes: later options have no field.
    if (k < DEVOPTION_MAX_OPTIONS) Bind(row, &pDevOption->anOptionValue[k], 8);
    row->bDeviceSheet = 1;
    return;
  }
  if (row->bFromDeviceLibrary) return;
  for (WORD i : plan.deviceLines) {
    const DeviceLine& line = kDeviceLines[i];
    Bind(row, reinterpret_cast<BYTE*>(pDevOption) + line.offset, line.lType);
    row->bDeviceSheet = 1;
  }
  if (plan.bDeviceOnly) row->bDeviceSheet = 1;
}

}  // namespace

LONG GetTrayPosition(LONG lTrayId) {
  const LONG autoId = AutoTrayId();
  if (lTrayId == autoId) return -1;
  LONG pos = 0;
  const BYTE* p = g_pCmnDevCap ? static_cast<const BYTE*>(g_pCmnDevCap->pInTray) : nullptr;
  if (!p) return 0;
  DWORD size;
  memcpy(&size, p, 4);
  if (size < 40) return 0;
  for (; p[4]; p += size) {
    LONG id;
    memcpy(&id, p + 36, 4);
    if (id == autoId) continue;
    if (id == lTrayId) return pos;
    ++pos;
  }
  return pos;
}

void BindFeatureFields(HWND hPage, LONG lChangedCtrlId, FeatureControlRow* pTable, OEMDEV* pOemDev,
                       DEVOPTION* pDevOption, SheetWorkArea* pWorkArea, const DevOptionEntry* pDevOptions) {
  if (!pTable) return;
  for (FeatureControlRow* row = pTable; row->szFeature[0]; ++row) row->pBoundField = nullptr;
  if (g_pCmnDevCap && g_pCmnDevCap->BindingEdge && pOemDev) SelectBindingEdgeFeature(g_pCmnDevCap, pOemDev);
  const bool bCustomPaperPage = pWorkArea && hPage && HasDlgItem(hPage, 1547);
  auto pfnValuePtr = reinterpret_cast<PFN_DDProc_FeatureNameValuePtr>(
      GetDeviceLibraryEntry(DEVLIB_DDProc_FeatureNameValuePtr));
  for (FeatureControlRow* row = pTable; row->szFeature[0]; ++row) {
    RowPlan& plan = PlanFor(pTable, static_cast<size_t>(row - pTable));
    if (pOemDev && !row->bFromDeviceLibrary) {
      BindContext c{row, pOemDev, g_pCmnDevCap, reinterpret_cast<BYTE*>(pOemDev)};
      PlannedSettingsPass(c, plan);
    }
    if (pDevOption) DevicePass(row, plan, pDevOption, pDevOptions);
    if (bCustomPaperPage && !row->bFromDeviceLibrary && lChangedCtrlId != 0) {
      CustomPaperEntry* pPaper = GetSelectedCustomPaper(hPage);
      if (pPaper && SameNoCase(row->szFeature, u"Paper_Width")) {
        Bind(row, &pPaper->nWidth, 8);
        row->bDeviceSheet = 1;
      } else if (pPaper && SameNoCase(row->szFeature, u"Paper_Length")) {
        Bind(row, &pPaper->nLength, 8);
        row->bDeviceSheet = 1;
      }
    }
    if (row->bFromDeviceLibrary && pfnValuePtr) {
      DWORD dwType = 0;
      void* pField = pfnValuePtr(row->szFeature, pOemDev, pDevOption, &dwType);
      row->pBoundField = pField;
      if (pField) row->lFieldType = static_cast<LONG>(dwType);
    }
  }
}
