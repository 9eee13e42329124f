// The switch, radio-button and two-sided option tables of the feature option map.
#include "settings/switchtables.h"

#include <cstring>

#include "modeldata/optionrows.h"

namespace {

#define ROW(keyword, value) \
  { 48, keyword, value, 0, OPTION_ICON_DEFAULT, 0 }
#define END_ROW \
  { 0, "", 0, 0, 0, 0 }

// Check boxes: off 0, on 1.
SwitchOptionRow kSwitch000[] = {ROW("JobOffsetOFF", 0), ROW("JobOffsetON", 1), END_ROW};
SwitchOptionRow kSwitch001[] = {ROW("PaperOption1OFF", 0), ROW("PaperOption1ON", 1), END_ROW};
SwitchOptionRow kSwitch002[] = {ROW("PaperOption2OFF", 0), ROW("PaperOption2ON", 1), END_ROW};
SwitchOptionRow kSwitch003[] = {ROW("FullBleedOFF", 0), ROW("FullBleedON", 1), END_ROW};
SwitchOptionRow kSwitch004[] = {ROW("HidePasswordOFF", 0), ROW("HidePasswordON", 1), END_ROW};
SwitchOptionRow kSwitch005[] = {ROW("NupOFF", 0), ROW("NupON", 1), END_ROW};
SwitchOptionRow kSwitch006[] = {ROW("CombinationOFF", 0), ROW("CombinationON", 1), END_ROW};
SwitchOptionRow kSwitch007[] = {ROW("AdhesiveBindOFF", 0), ROW("AdhesiveBindON", 1), END_ROW};
SwitchOptionRow kSwitch008[] = {ROW("BindingShiftOFF", 0), ROW("BindingShiftON", 1), END_ROW};
SwitchOptionRow kSwitch009[] = {ROW("ImageShiftOFF", 0), ROW("ImageShiftON", 1), END_ROW};
SwitchOptionRow kSwitch010[] = {ROW("Rotate180OFF", 0), ROW("Rotate180ON", 1), END_ROW};
SwitchOptionRow kSwitch011[] = {ROW("SaveBlankPaperOFF", 0), ROW("SaveBlankPaperON", 1), END_ROW};
SwitchOptionRow kSwitch012[] = {ROW("ChapterOFF", 0), ROW("ChapterON", 1), END_ROW};
SwitchOptionRow kSwitch013[] = {ROW("BorderLineOFF", 0), ROW("BorderLineON", 1), END_ROW};
SwitchOptionRow kSwitch014[] = {ROW("PosterMarginLineOFF", 0), ROW("PosterMarginLineON", 1), END_ROW};
SwitchOptionRow kSwitch015[] = {ROW("BookletBorderOFF", 0), ROW("BookletBorderON", 1), END_ROW};
SwitchOptionRow kSwitch016[] = {ROW("BindShift_SameOFF", 0), ROW("BindShift_SameON", 1), END_ROW};
SwitchOptionRow kSwitch017[] = {ROW("ImgShiftMFP_AutoOFF", 0), ROW("ImgShiftMFP_AutoON", 1), END_ROW};
SwitchOptionRow kSwitch018[] = {ROW("StapleOFF", 0), ROW("StapleON", 1), END_ROW};
SwitchOptionRow kSwitch019[] = {ROW("HolePunchOFF", 0), ROW("HolePunchON", 1), END_ROW};
SwitchOptionRow kSwitch020[] = {ROW("CenterStapleOFF", 0), ROW("CenterStapleON", 1), END_ROW};
SwitchOptionRow kSwitch021[] = {ROW("CenterEraseOFF", 0), ROW("CenterEraseON", 1), END_ROW};
SwitchOptionRow kSwitch022[] = {ROW("FoldingOFF", 0), ROW("FoldingON", 1), END_ROW};
SwitchOptionRow kSwitch023[] = {ROW("TrimOFF", 0), ROW("TrimON", 1), END_ROW};
SwitchOptionRow kSwitch024[] = {ROW("DivideOutputOFF", 0), ROW("DivideOutputON", 1), END_ROW};
SwitchOptionRow kSwitch025[] = {ROW("PileModeOFF", 0), ROW("PileModeON", 1), END_ROW};
SwitchOptionRow kSwitch026[] = {ROW("TandemOFF", 0), ROW("TandemON", 1), END_ROW};
SwitchOptionRow kSwitch027[] = {ROW("PerfectBindingOFF", 0), ROW("PerfectBindingON", 1), END_ROW};
SwitchOptionRow kSwitch028[] = {ROW("PBCoverDuplexOFF", 0), ROW("PBCoverDuplexON", 1), END_ROW};
SwitchOptionRow kSwitch029[] = {ROW("PBCoverTrimingOFF", 0), ROW("PBCoverTrimingON", 1), END_ROW};
SwitchOptionRow kSwitch030[] = {ROW("FrontCoverOFF", 0), ROW("FrontCoverON", 1), END_ROW};
SwitchOptionRow kSwitch031[] = {ROW("BackCoverOFF", 0), ROW("BackCoverON", 1), END_ROW};
SwitchOptionRow kSwitch032[] = {ROW("SeparatePageOFF", 0), ROW("SeparatePageON", 1), END_ROW};
SwitchOptionRow kSwitch033[] = {ROW("OHP_InterleaveOFF", 0), ROW("OHP_InterleaveON", 1), END_ROW};
SwitchOptionRow kSwitch034[] = {ROW("PerPageOFF", 0), ROW("PerPageON", 1), END_ROW};
SwitchOptionRow kSwitch035[] = {ROW("PIFrontCoverOFF", 0), ROW("PIFrontCoverON", 1), END_ROW};
SwitchOptionRow kSwitch036[] = {ROW("PIBackCoverOFF", 0), ROW("PIBackCoverON", 1), END_ROW};
SwitchOptionRow kSwitch037[] = {ROW("OverlayOFF", 0), ROW("OverlayON", 1), END_ROW};
SwitchOptionRow kSwitch038[] = {ROW("Ovl_CreateOFF", 0), ROW("Ovl_CreateON", 1), END_ROW};
SwitchOptionRow kSwitch039[] = {ROW("DevOvlSurfacePrint_OFF", 0), ROW("DevOvlSurfacePrint_ON", 1), END_ROW};
SwitchOptionRow kSwitch040[] = {ROW("DevOvlBackPrint_OFF", 0), ROW("DevOvlBackPrint_ON", 1), END_ROW};
SwitchOptionRow kSwitch041[] = {ROW("DevOvlSameSurfaceOFF", 0), ROW("DevOvlSameSurfaceON", 1), END_ROW};
SwitchOptionRow kSwitch042[] = {ROW("Ovl_OtherPagesOFF", 0), ROW("Ovl_OtherPagesON", 1), END_ROW};
SwitchOptionRow kSwitch043[] = {ROW("WatermarkOFF", 0), ROW("WatermarkON", 1), END_ROW};
SwitchOptionRow kSwitch044[] = {ROW("WM_TransparentOFF", 0), ROW("WM_TransparentON", 1), END_ROW};
SwitchOptionRow kSwitch045[] = {ROW("WM_FirstPageOFF", 0), ROW("WM_FirstPageON", 1), END_ROW};
SwitchOptionRow kSwitch046[] = {ROW("WM_RepeatOFF", 0), ROW("WM_RepeatON", 1), END_ROW};
SwitchOptionRow kSwitch047[] = {ROW("HeaderFooterOFF", 0), ROW("HeaderFooterON", 1), END_ROW};
SwitchOptionRow kSwitch048[] = {ROW("CopyProtectOFF", 0), ROW("CopyProtectON", 1), END_ROW};
SwitchOptionRow kSwitch049[] = {ROW("HF_NumberingOFF", 0), ROW("HF_NumberingON", 1), END_ROW};
SwitchOptionRow kSwitch050[] = {ROW("HF_DateTimeOFF", 0), ROW("HF_DateTimeON", 1), END_ROW};
SwitchOptionRow kSwitch051[] = {ROW("HF_PageNumberOFF", 0), ROW("HF_PageNumberON", 1), END_ROW};
SwitchOptionRow kSwitch052[] = {ROW("HFE_PrintHeaderOFF", 0), ROW("HFE_PrintHeaderON", 1), END_ROW};
SwitchOptionRow kSwitch053[] = {ROW("HFE_PrintFooterOFF", 0), ROW("HFE_PrintFooterON", 1), END_ROW};
SwitchOptionRow kSwitch054[] = {ROW("CP_StampTextOFF", 0), ROW("CP_StampTextON", 1), END_ROW};
SwitchOptionRow kSwitch055[] = {ROW("CP_DateTimeOFF", 0), ROW("CP_DateTimeON", 1), END_ROW};
SwitchOptionRow kSwitch056[] = {ROW("CP_SerialNumberOFF", 0), ROW("CP_SerialNumberON", 1), END_ROW};
SwitchOptionRow kSwitch057[] = {ROW("CPE_DistributionNumOFF", 0), ROW("CPE_DistributionNumON", 1), END_ROW};
SwitchOptionRow kSwitch058[] = {ROW("DPE_DateTimeOFF", 0), ROW("DPE_DateTimeON", 1), END_ROW};
SwitchOptionRow kSwitch059[] = {ROW("DPE_PageNumberOFF", 0), ROW("DPE_PageNumberON", 1), END_ROW};
SwitchOptionRow kSwitch060[] = {ROW("EdgeTypeOFF", 0), ROW("EdgeTypeON", 1), END_ROW};
SwitchOptionRow kSwitch061[] = {ROW("TonerSaveOFF", 0), ROW("TonerSaveON", 1), END_ROW};
SwitchOptionRow kSwitch062[] = {ROW("PrintWithBlackOFF", 0), ROW("PrintWithBlackON", 1), END_ROW};
SwitchOptionRow kSwitch063[] = {ROW("AutoTrappingOFF", 0), ROW("AutoTrappingON", 1), END_ROW};
SwitchOptionRow kSwitch064[] = {ROW("BlackOverPrintOFF", 0), ROW("BlackOverPrintON", 1), END_ROW};
SwitchOptionRow kSwitch065[] = {ROW("Point4CharacterOFF", 0), ROW("Point4CharacterON", 1), END_ROW};
SwitchOptionRow kSwitch066[] = {ROW("DiminBarcodeOFF", 0), ROW("DiminBarcodeON", 1), END_ROW};
SwitchOptionRow kSwitch067[] = {ROW("ColorSeparationOFF", 0), ROW("ColorSeparationON", 1), END_ROW};
SwitchOptionRow kSwitch068[] = {ROW("GlossyModeOFF", 0), ROW("GlossyModeON", 1), END_ROW};
SwitchOptionRow kSwitch069[] = {ROW("ColAdj_MatchPaperColorOFF", 0), ROW("ColAdj_MatchPaperColorON", 1),
                                END_ROW};
SwitchOptionRow kSwitch070[] = {ROW("FontSubstituteOFF", 0), ROW("FontSubstituteON", 1), END_ROW};
SwitchOptionRow kSwitch071[] = {ROW("Img_EdgeOFF", 0), ROW("Img_EdgeON", 1), END_ROW};
SwitchOptionRow kSwitch072[] = {ROW("Text_EdgeOFF", 0), ROW("Text_EdgeON", 1), END_ROW};
SwitchOptionRow kSwitch073[] = {ROW("Graph_EdgeOFF", 0), ROW("Graph_EdgeON", 1), END_ROW};
SwitchOptionRow kSwitch074[] = {ROW("MatchPaperColorOFF", 0), ROW("MatchPaperColorON", 1), END_ROW};
SwitchOptionRow kSwitch075[] = {ROW("UserAuthenticationOFF", 0), ROW("UserAuthenticationON", 1), END_ROW};
SwitchOptionRow kSwitch076[] = {ROW("AccountTrackOFF", 0), ROW("AccountTrackON", 1), END_ROW};
SwitchOptionRow kSwitch077[] = {ROW("DepartmentPasswordOFF", 0), ROW("DepartmentPasswordON", 1), END_ROW};
SwitchOptionRow kSwitch078[] = {ROW("ExcelJobCtrlOFF", 0), ROW("ExcelJobCtrlON", 1), END_ROW};
SwitchOptionRow kSwitch079[] = {ROW("OverlayForPPTOFF", 0), ROW("OverlayForPPTON", 1), END_ROW};
SwitchOptionRow kSwitch080[] = {ROW("RectOutModeOFF", 0), ROW("RectOutModeON", 1), END_ROW};
SwitchOptionRow kSwitch081[] = {ROW("EmailNotifyOFF", 0), ROW("EmailNotifyON", 1), END_ROW};
SwitchOptionRow kSwitch082[] = {ROW("ChkBlankRatioOFF", 0), ROW("ChkBlankRatioON", 1), END_ROW};
SwitchOptionRow kSwitch083[] = {ROW("EMFSpoolOFF", 0), ROW("EMFSpoolON", 1), END_ROW};
SwitchOptionRow kSwitch084[] = {ROW("DateTimeOFF", 0), ROW("DateTimeON", 1), END_ROW};
SwitchOptionRow kSwitch085[] = {ROW("PageNumberOFF", 0), ROW("PageNumberON", 1), END_ROW};
SwitchOptionRow kSwitch086[] = {ROW("NumberingOFF", 0), ROW("NumberingON", 1), END_ROW};
SwitchOptionRow kSwitch087[] = {ROW("CSE_StringOFF", 0), ROW("CSE_StringON", 1), END_ROW};
SwitchOptionRow kSwitch088[] = {ROW("CSE_DistributionNumOFF", 0), ROW("CSE_DistributionNumON", 1), END_ROW};

// Radio-button groups and lists of one fixed row: the values the settings store.
SwitchOptionRow kSwitch089[] = {ROW("Portrait", 1), ROW("Landscape", 2), END_ROW};         // Orientation
SwitchOptionRow kSwitch090[] = {ROW("ZoomAuto", 1), ROW("ZoomManual", 0), END_ROW};        // Zoom
SwitchOptionRow kSwitch091[] = {ROW("JobNameAuto", 0), ROW("JobNameCustom", 1), END_ROW};  // JobName
SwitchOptionRow kSwitch092[] = {ROW("BindShift_Parallel", 0), ROW("BindShift_Auto", 1),
                                END_ROW};                                                    // BindShift_Mode
SwitchOptionRow kSwitch093[] = {ROW("BindShift_MM", 0), ROW("BindShift_Inch", 1), END_ROW};  // BindShift_Unit
SwitchOptionRow kSwitch094[] = {ROW("ImgShiftMFP_Driver", 0), ROW("ImgShiftMFP_Device", 1),
                                END_ROW};  // ImgShiftMFP_Setup
SwitchOptionRow kSwitch095[] = {ROW("ImgShiftMFP_FrontL", 0), ROW("ImgShiftMFP_FrontR", 1),
                                END_ROW};  // ImgShiftMFP_FrontH_op
SwitchOptionRow kSwitch096[] = {ROW("ImgShiftMFP_FrontT", 0), ROW("ImgShiftMFP_FrontB", 1),
                                END_ROW};  // ImgShiftMFP_FrontV_op
SwitchOptionRow kSwitch097[] = {ROW("ImgShiftMFP_BackL", 0), ROW("ImgShiftMFP_BackR", 1),
                                END_ROW};  // ImgShiftMFP_BackH_op
SwitchOptionRow kSwitch098[] = {ROW("ImgShiftMFP_BackT", 0), ROW("ImgShiftMFP_BackB", 1),
                                END_ROW};  // ImgShiftMFP_BackV_op
SwitchOptionRow kSwitch099[] = {ROW("ImgShiftPrn_MM", 0), ROW("ImgShiftPrn_Inch", 1),
                                END_ROW};  // ImgShiftPrn_Unit
SwitchOptionRow kSwitch100[] = {ROW("PrnPos_TopEdge", 0), ROW("PrnPos_Center", 1), ROW("PrnPos_BackEdge", 2),
                                END_ROW};  // PrintPosition
SwitchOptionRow kSwitch101[] = {ROW("PerfectBinding_MM", 0), ROW("PerfectBinding_Inch", 1),
                                END_ROW};  // PerfectBinding_Unit
SwitchOptionRow kSwitch102[] = {ROW("TABImageShift_MM", 0), ROW("TABImageShift_Inch", 1),
                                END_ROW};                                             // TABImageShift_Unit
SwitchOptionRow kSwitch103[] = {ROW("Ovl_None", -1), END_ROW};                        // Overlay_op
SwitchOptionRow kSwitch104[] = {ROW("WM_None", 0), END_ROW};                          // Watermark_op
SwitchOptionRow kSwitch105[] = {ROW("WM_Public", 1), ROW("WM_Private", 0), END_ROW};  // WM_Sharing
SwitchOptionRow kSwitch106[] = {ROW("CP_FixedStamp", 0), ROW("CP_RecordStamp", 1), END_ROW};  // CP_StampType
SwitchOptionRow kSwitch107[] = {ROW("FullColor", 0), ROW("Grayscale", 1), END_ROW};  // SelectColor_RB
SwitchOptionRow kSwitch108[] = {ROW("ColAdj_AllObject", 0), ROW("ColAdj_EachObject", 1),
                                END_ROW};  // ColAdj_Object
SwitchOptionRow kSwitch109[] = {ROW("ICM_Host", 2), ROW("ICM_Printer", 4), ROW("ICM_PrinterCalib", 3),
                                END_ROW};  // ICM_Method
SwitchOptionRow kSwitch110[] = {ROW("ICM_Pictures", 2), ROW("ICM_Graphics", 1), ROW("ICM_Proof", 4),
                                ROW("ICM_Match", 3), END_ROW};  // ICM_Intent
SwitchOptionRow kSwitch111[] = {ROW("Graph_MatchText", 0), ROW("Graph_MatchImage", 1), END_ROW};  // Graphics
SwitchOptionRow kSwitch112[] = {ROW("PublicUser", 0), ROW("RecipientUser", 1),
                                END_ROW};                               // UserAuthentication_RB
SwitchOptionRow kSwitch113[] = {ROW("Off", 0), ROW("On", 1), END_ROW};  // DisplayConstMsg / UseServerForm
SwitchOptionRow kSwitch114[] = {ROW("Paper_MM", 0), ROW("Paper_Inch", 1), END_ROW};  // Paper_Unit
SwitchOptionRow kSwitch115[] = {ROW("CPE_CopyProtect", 1), ROW("CPE_Stamp", 0),
                                END_ROW};  // CPE_CompositeMethod

// The two-sided table: item j of the print-sides list shows row j.
DoubleSidesOptionRow g_DoubleSides[] = {
    {{53, "Simplex", 1, 0, OPTION_ICON_DEFAULT, 0}, 0, 1},
    {{53, "Duplex", 2, 0, OPTION_ICON_DEFAULT, 0}, 1, 1},
    {{53, "Booklet", 3, 0, OPTION_ICON_DEFAULT, 0}, 2, 1},
    {{53, "Booklet_Noreduction", 4, 0, OPTION_ICON_DEFAULT, 0}, 3, 1},
    {{0, "", 0, 0, 0, 0}, 0, 0},
};

// The binding edges of every model kind (the feature's row is pointed at the model's own edges
// once the binding-edge name is chosen).
#define EDGE(keyword, value) \
  { 144, keyword, value, 0, OPTION_ICON_DEFAULT, 0, u"" }
OptionEntry g_BindingEdges[] = {
    EDGE("LongEdgeLeft", 0),  EDGE("LongEdgeRight", 1),  EDGE("LongEdgeTop", 2),   EDGE("LongEdgeBottom", 3),
    EDGE("ShortEdgeLeft", 4), EDGE("ShortEdgeRight", 5), EDGE("ShortEdgeTop", 6),  EDGE("ShortEdgeBottom", 7),
    EDGE("LongEdge", 12),     EDGE("ShortEdge", 13),     EDGE("AutoBinding", 14),  EDGE("LeftBinding", 15),
    EDGE("RightBinding", 16), EDGE("TopBinding", 17),    {},
};
#undef EDGE

struct SwitchTable {
  const char* pszFirst;
  BYTE* pRows;
  DWORD dwRowSize;
};

const SwitchTable kTables[] = {
    {"JobOffsetOFF", reinterpret_cast<BYTE*>(kSwitch000), sizeof(SwitchOptionRow)},
    {"PaperOption1OFF", reinterpret_cast<BYTE*>(kSwitch001), sizeof(SwitchOptionRow)},
    {"PaperOption2OFF", reinterpret_cast<BYTE*>(kSwitch002), sizeof(SwitchOptionRow)},
    {"FullBleedOFF", reinterpret_cast<BYTE*>(kSwitch003), sizeof(SwitchOptionRow)},
    {"HidePasswordOFF", reinterpret_cast<BYTE*>(kSwitch004), sizeof(SwitchOptionRow)},
    {"NupOFF", reinterpret_cast<BYTE*>(kSwitch005), sizeof(SwitchOptionRow)},
    {"CombinationOFF", reinterpret_cast<BYTE*>(kSwitch006), sizeof(SwitchOptionRow)},
    {"AdhesiveBindOFF", reinterpret_cast<BYTE*>(kSwitch007), sizeof(SwitchOptionRow)},
    {"BindingShiftOFF", reinterpret_cast<BYTE*>(kSwitch008), sizeof(SwitchOptionRow)},
    {"ImageShiftOFF", reinterpret_cast<BYTE*>(kSwitch009), sizeof(SwitchOptionRow)},
    {"Rotate180OFF", reinterpret_cast<BYTE*>(kSwitch010), sizeof(SwitchOptionRow)},
    {"SaveBlankPaperOFF", reinterpret_cast<BYTE*>(kSwitch011), sizeof(SwitchOptionRow)},
    {"ChapterOFF", reinterpret_cast<BYTE*>(kSwitch012), sizeof(SwitchOptionRow)},
    {"BorderLineOFF", reinterpret_cast<BYTE*>(kSwitch013), sizeof(SwitchOptionRow)},
    {"PosterMarginLineOFF", reinterpret_cast<BYTE*>(kSwitch014), sizeof(SwitchOptionRow)},
    {"BookletBorderOFF", reinterpret_cast<BYTE*>(kSwitch015), sizeof(SwitchOptionRow)},
    {"BindShift_SameOFF", reinterpret_cast<BYTE*>(kSwitch016), sizeof(SwitchOptionRow)},
    {"ImgShiftMFP_AutoOFF", reinterpret_cast<BYTE*>(kSwitch017), sizeof(SwitchOptionRow)},
    {"StapleOFF", reinterpret_cast<BYTE*>(kSwitch018), sizeof(SwitchOptionRow)},
    {"HolePunchOFF", reinterpret_cast<BYTE*>(kSwitch019), sizeof(SwitchOptionRow)},
    {"CenterStapleOFF", reinterpret_cast<BYTE*>(kSwitch020), sizeof(SwitchOptionRow)},
    {"CenterEraseOFF", reinterpret_cast<BYTE*>(kSwitch021), sizeof(SwitchOptionRow)},
    {"FoldingOFF", reinterpret_cast<BYTE*>(kSwitch022), sizeof(SwitchOptionRow)},
    {"TrimOFF", reinterpret_cast<BYTE*>(kSwitch023), sizeof(SwitchOptionRow)},
    {"DivideOutputOFF", reinterpret_cast<BYTE*>(kSwitch024), sizeof(SwitchOptionRow)},
    {"PileModeOFF", reinterpret_cast<BYTE*>(kSwitch025), sizeof(SwitchOptionRow)},
    {"TandemOFF", reinterpret_cast<BYTE*>(kSwitch026), sizeof(SwitchOptionRow)},
    {"PerfectBindingOFF", reinterpret_cast<BYTE*>(kSwitch027), sizeof(SwitchOptionRow)},
    {"PBCoverDuplexOFF", reinterpret_cast<BYTE*>(kSwitch028), sizeof(SwitchOptionRow)},
    {"PBCoverTrimingOFF", reinterpret_cast<BYTE*>(kSwitch029), sizeof(SwitchOptionRow)},
    {"FrontCoverOFF", reinterpret_cast<BYTE*>(kSwitch030), sizeof(SwitchOptionRow)},
    {"BackCoverOFF", reinterpret_cast<BYTE*>(kSwitch031), sizeof(SwitchOptionRow)},
    {"SeparatePageOFF", reinterpret_cast<BYTE*>(kSwitch032), sizeof(SwitchOptionRow)},
    {"OHP_InterleaveOFF", reinterpret_cast<BYTE*>(kSwitch033), sizeof(SwitchOptionRow)},
    {"PerPageOFF", reinterpret_cast<BYTE*>(kSwitch034), sizeof(SwitchOptionRow)},
    {"PIFrontCoverOFF", reinterpret_cast<BYTE*>(kSwitch035), sizeof(SwitchOptionRow)},
    {"PIBackCoverOFF", reinterpret_cast<BYTE*>(kSwitch036), sizeof(SwitchOptionRow)},
    {"OverlayOFF", reinterpret_cast<BYTE*>(kSwitch037), sizeof(SwitchOptionRow)},
    {"Ovl_CreateOFF", reinterpret_cast<BYTE*>(kSwitch038), sizeof(SwitchOptionRow)},
    {"DevOvlSurfacePrint_OFF", reinterpret_cast<BYTE*>(kSwitch039), sizeof(SwitchOptionRow)},
    {"DevOvlBackPrint_OFF", reinterpret_cast<BYTE*>(kSwitch040), sizeof(SwitchOptionRow)},
    {"DevOvlSameSurfaceOFF", reinterpret_cast<BYTE*>(kSwitch041), sizeof(SwitchOptionRow)},
    {"Ovl_OtherPagesOFF", reinterpret_cast<BYTE*>(kSwitch042), sizeof(SwitchOptionRow)},
    {"WatermarkOFF", reinterpret_cast<BYTE*>(kSwitch043), sizeof(SwitchOptionRow)},
    {"WM_TransparentOFF", reinterpret_cast<BYTE*>(kSwitch044), sizeof(SwitchOptionRow)},
    {"WM_FirstPageOFF", reinterpret_cast<BYTE*>(kSwitch045), sizeof(SwitchOptionRow)},
    {"WM_RepeatOFF", reinterpret_cast<BYTE*>(kSwitch046), sizeof(SwitchOptionRow)},
    {"HeaderFooterOFF", reinterpret_cast<BYTE*>(kSwitch047), sizeof(SwitchOptionRow)},
    {"CopyProtectOFF", reinterpret_cast<BYTE*>(kSwitch048), sizeof(SwitchOptionRow)},
    {"HF_NumberingOFF", reinterpret_cast<BYTE*>(kSwitch049), sizeof(SwitchOptionRow)},
    {"HF_DateTimeOFF", reinterpret_cast<BYTE*>(kSwitch050), sizeof(SwitchOptionRow)},
    {"HF_PageNumberOFF", reinterpret_cast<BYTE*>(kSwitch051), sizeof(SwitchOptionRow)},
    {"HFE_PrintHeaderOFF", reinterpret_cast<BYTE*>(kSwitch052), sizeof(SwitchOptionRow)},
    {"HFE_PrintFooterOFF", reinterpret_cast<BYTE*>(kSwitch053), sizeof(SwitchOptionRow)},
    {"CP_StampTextOFF", reinterpret_cast<BYTE*>(kSwitch054), sizeof(SwitchOptionRow)},
    {"CP_DateTimeOFF", reinterpret_cast<BYTE*>(kSwitch055), sizeof(SwitchOptionRow)},
    {"CP_SerialNumberOFF", reinterpret_cast<BYTE*>(kSwitch056), sizeof(SwitchOptionRow)},
    {"CPE_DistributionNumOFF", reinterpret_cast<BYTE*>(kSwitch057), sizeof(SwitchOptionRow)},
    {"DPE_DateTimeOFF", reinterpret_cast<BYTE*>(kSwitch058), sizeof(SwitchOptionRow)},
    {"DPE_PageNumberOFF", reinterpret_cast<BYTE*>(kSwitch059), sizeof(SwitchOptionRow)},
    {"EdgeTypeOFF", reinterpret_cast<BYTE*>(kSwitch060), sizeof(SwitchOptionRow)},
    {"TonerSaveOFF", reinterpret_cast<BYTE*>(kSwitch061), sizeof(SwitchOptionRow)},
    {"PrintWithBlackOFF", reinterpret_cast<BYTE*>(kSwitch062), sizeof(SwitchOptionRow)},
    {"AutoTrappingOFF", reinterpret_cast<BYTE*>(kSwitch063), sizeof(SwitchOptionRow)},
    {"BlackOverPrintOFF", reinterpret_cast<BYTE*>(kSwitch064), sizeof(SwitchOptionRow)},
    {"Point4CharacterOFF", reinterpret_cast<BYTE*>(kSwitch065), sizeof(SwitchOptionRow)},
    {"DiminBarcodeOFF", reinterpret_cast<BYTE*>(kSwitch066), sizeof(SwitchOptionRow)},
    {"ColorSeparationOFF", reinterpret_cast<BYTE*>(kSwitch067), sizeof(SwitchOptionRow)},
    {"GlossyModeOFF", reinterpret_cast<BYTE*>(kSwitch068), sizeof(SwitchOptionRow)},
    {"ColAdj_MatchPaperColorOFF", reinterpret_cast<BYTE*>(kSwitch069), sizeof(SwitchOptionRow)},
    {"FontSubstituteOFF", reinterpret_cast<BYTE*>(kSwitch070), sizeof(SwitchOptionRow)},
    {"Img_EdgeOFF", reinterpret_cast<BYTE*>(kSwitch071), sizeof(SwitchOptionRow)},
    {"Text_EdgeOFF", reinterpret_cast<BYTE*>(kSwitch072), sizeof(SwitchOptionRow)},
    {"Graph_EdgeOFF", reinterpret_cast<BYTE*>(kSwitch073), sizeof(SwitchOptionRow)},
    {"MatchPaperColorOFF", reinterpret_cast<BYTE*>(kSwitch074), sizeof(SwitchOptionRow)},
    {"UserAuthenticationOFF", reinterpret_cast<BYTE*>(kSwitch075), sizeof(SwitchOptionRow)},
    {"AccountTrackOFF", reinterpret_cast<BYTE*>(kSwitch076), sizeof(SwitchOptionRow)},
    {"DepartmentPasswordOFF", reinterpret_cast<BYTE*>(kSwitch077), sizeof(SwitchOptionRow)},
    {"ExcelJobCtrlOFF", reinterpret_cast<BYTE*>(kSwitch078), sizeof(SwitchOptionRow)},
    {"OverlayForPPTOFF", reinterpret_cast<BYTE*>(kSwitch079), sizeof(SwitchOptionRow)},
    {"RectOutModeOFF", reinterpret_cast<BYTE*>(kSwitch080), sizeof(SwitchOptionRow)},
    {"EmailNotifyOFF", reinterpret_cast<BYTE*>(kSwitch081), sizeof(SwitchOptionRow)},
    {"ChkBlankRatioOFF", reinterpret_cast<BYTE*>(kSwitch082), sizeof(SwitchOptionRow)},
    {"EMFSpoolOFF", reinterpret_cast<BYTE*>(kSwitch083), sizeof(SwitchOptionRow)},
    {"DateTimeOFF", reinterpret_cast<BYTE*>(kSwitch084), sizeof(SwitchOptionRow)},
    {"PageNumberOFF", reinterpret_cast<BYTE*>(kSwitch085), sizeof(SwitchOptionRow)},
    {"NumberingOFF", reinterpret_cast<BYTE*>(kSwitch086), sizeof(SwitchOptionRow)},
    {"CSE_StringOFF", reinterpret_cast<BYTE*>(kSwitch087), sizeof(SwitchOptionRow)},
    {"CSE_DistributionNumOFF", reinterpret_cast<BYTE*>(kSwitch088), sizeof(SwitchOptionRow)},
    {"Portrait", reinterpret_cast<BYTE*>(kSwitch089), sizeof(SwitchOptionRow)},
    {"ZoomAuto", reinterpret_cast<BYTE*>(kSwitch090), sizeof(SwitchOptionRow)},
    {"JobNameAuto", reinterpret_cast<BYTE*>(kSwitch091), sizeof(SwitchOptionRow)},
    {"BindShift_Parallel", reinterpret_cast<BYTE*>(kSwitch092), sizeof(SwitchOptionRow)},
    {"BindShift_MM", reinterpret_cast<BYTE*>(kSwitch093), sizeof(SwitchOptionRow)},
    {"ImgShiftMFP_Driver", reinterpret_cast<BYTE*>(kSwitch094), sizeof(SwitchOptionRow)},
    {"ImgShiftMFP_FrontL", reinterpret_cast<BYTE*>(kSwitch095), sizeof(SwitchOptionRow)},
    {"ImgShiftMFP_FrontT", reinterpret_cast<BYTE*>(kSwitch096), sizeof(SwitchOptionRow)},
    {"ImgShiftMFP_BackL", reinterpret_cast<BYTE*>(kSwitch097), sizeof(SwitchOptionRow)},
    {"ImgShiftMFP_BackT", reinterpret_cast<BYTE*>(kSwitch098), sizeof(SwitchOptionRow)},
    {"ImgShiftPrn_MM", reinterpret_cast<BYTE*>(kSwitch099), sizeof(SwitchOptionRow)},
    {"PrnPos_TopEdge", reinterpret_cast<BYTE*>(kSwitch100), sizeof(SwitchOptionRow)},
    {"PerfectBinding_MM", reinterpret_cast<BYTE*>(kSwitch101), sizeof(SwitchOptionRow)},
    {"TABImageShift_MM", reinterpret_cast<BYTE*>(kSwitch102), sizeof(SwitchOptionRow)},
    {"Ovl_None", reinterpret_cast<BYTE*>(kSwitch103), sizeof(SwitchOptionRow)},
    {"WM_None", reinterpret_cast<BYTE*>(kSwitch104), sizeof(SwitchOptionRow)},
    {"WM_Public", reinterpret_cast<BYTE*>(kSwitch105), sizeof(SwitchOptionRow)},
    {"CP_FixedStamp", reinterpret_cast<BYTE*>(kSwitch106), sizeof(SwitchOptionRow)},
    {"FullColor", reinterpret_cast<BYTE*>(kSwitch107), sizeof(SwitchOptionRow)},
    {"ColAdj_AllObject", reinterpret_cast<BYTE*>(kSwitch108), sizeof(SwitchOptionRow)},
    {"ICM_Host", reinterpret_cast<BYTE*>(kSwitch109), sizeof(SwitchOptionRow)},
    {"ICM_Pictures", reinterpret_cast<BYTE*>(kSwitch110), sizeof(SwitchOptionRow)},
    {"Graph_MatchText", reinterpret_cast<BYTE*>(kSwitch111), sizeof(SwitchOptionRow)},
    {"PublicUser", reinterpret_cast<BYTE*>(kSwitch112), sizeof(SwitchOptionRow)},
    {"Off", reinterpret_cast<BYTE*>(kSwitch113), sizeof(SwitchOptionRow)},
    {"Paper_MM", reinterpret_cast<BYTE*>(kSwitch114), sizeof(SwitchOptionRow)},
    {"CPE_CopyProtect", reinterpret_cast<BYTE*>(kSwitch115), sizeof(SwitchOptionRow)},
    {"Simplex", reinterpret_cast<BYTE*>(g_DoubleSides), sizeof(DoubleSidesOptionRow)},
    {"LongEdgeLeft", reinterpret_cast<BYTE*>(g_BindingEdges), sizeof(OptionEntry)},
};

#undef ROW
#undef END_ROW

}  // namespace

BYTE* FindSwitchOptionTable(const char* pszFirstKeyword) {
  if (!pszFirstKeyword) return nullptr;
  for (const SwitchTable& t : kTables)
    if (std::strncmp(t.pszFirst, pszFirstKeyword, 32) == 0) return t.pRows;
  return nullptr;
}

DoubleSidesOptionRow* GetDoubleSidesOptionTable() {
  return g_DoubleSides;
}

void ResetSwitchOptionTables() {
  for (const SwitchTable& t : kTables)
    for (BYTE* p = t.pRows; p[4]; p += t.dwRowSize) {
      LONG zero = 0;
      std::memcpy(p + 40, &zero, sizeof zero);
    }
}
