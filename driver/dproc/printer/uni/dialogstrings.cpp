// The built-in display-string tables of the pages and dialogs (texts empty until they are filled
// from the model data, each when it is first read).
#include "dialogstrings.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

#include "textmisses.h"

namespace {

DispStringRow g_DispRows00[] = {
    {{167}, {}, "Dlg_SaveEasySet"},
    {{1900}, {}, "SaveEasy_Name"},
    {{1905}, {}, "SaveEasy_Comment"},
    {{1902}, {}, "SaveEasy_Icon"},
    {{1904}, {}, "SaveEasy_Sharing"},
    {{}, {}, ""},
};

DispStringRow g_DispRows01[] = {
    {{220}, {}, "Dlg_SaveEasySet2"},
    {{1900}, {}, "SaveEasy2_Name"},
    {{1905}, {}, "SaveEasy2_Comment"},
    {{1902}, {}, "SaveEasy2_Icon"},
    {{1904}, {}, "SaveEasy2_Sharing"},
    {{1919}, {}, "SaveEasy2_CallItem"},
    {{1920}, {}, "SaveEasy2_Paper"},
    {{1921}, {}, "SaveEasy2_Copies"},
    {{1922}, {}, "SaveEasy2_PaperTypeList"},
    {{1923}, {}, "SaveEasy2_OverlayList"},
    {{1924}, {}, "SaveEasy2_PerPageList"},
    {{1925}, {}, "SaveEasy2_WMList"},
    {{1926}, {}, "SaveEasy2_WMPub"},
    {{1928}, {}, "SaveEasy2_ColorProfile"},
    {{1034}, {}, "SaveEasy2_SelectAll"},
    {{1032}, {}, "SaveEasy2_Default"},
    {{}, {}, ""},
};

DispStringRow g_DispRows02[] = {
    {{168}, {}, "Dlg_EditEasySet"},
    {{1917}, {}, "EditEasy_List"},
    {{1918}, {}, "EditEasy_Num"},
    {{1908}, {}, "EditEasy_Up"},
    {{1909}, {}, "EditEasy_Down"},
    {{1910}, {}, "EditEasy_Del"},
    {{1911}, {}, "EditEasy_Import"},
    {{1912}, {}, "EditEasy_Export"},
    {{1900}, {}, "EditEasy_Name"},
    {{1902}, {}, "EditEasy_Icon"},
    {{1904}, {}, "EditEasy_Sharing"},
    {{1905}, {}, "EditEasy_Comment"},
    {{1913}, {}, "EditEasy_Option"},
    {{1914}, {}, "EditEasy_ShowSetting"},
    {{1914}, {}, "EditEasy_HideSetting"},
    {{-1}, {}, "EditEasy_Control"},
    {{-1}, {}, "EditEasy_Value1"},
    {{-1}, {}, "EditEasy_Value2"},
    {{}, {}, ""},
};

DispStringRow g_DispRows03[] = {
    {{170}, {}, "Dlg_EasySetOpt"},
    {{1919}, {}, "EasyOpt_CallItem"},
    {{1920}, {}, "EasyOpt_Paper"},
    {{1921}, {}, "EasyOpt_Copies"},
    {{1922}, {}, "EasyOpt_PaperTypeList"},
    {{1923}, {}, "EasyOpt_OverlayList"},
    {{1924}, {}, "EasyOpt_PerPageList"},
    {{1925}, {}, "EasyOpt_WMList"},
    {{1926}, {}, "EasyOpt_WMPub"},
    {{1928}, {}, "EasyOpt_ColorProfile"},
    {{3149}, {}, "EasyOpt_MyTabSetting"},
    {{1034}, {}, "EasyOpt_SelectAll"},
    {{}, {}, ""},
};

DispStringRow g_DispRows04[] = {
    {{169}, {}, "Dlg_ImportEasySet"},
    {{1900}, {}, "ImportEasyFile_Name"},
    {{1905}, {}, "ImportEasyFile_Comment"},
    {{-1}, {}, "ImportEasyFile_Filter"},
    {{}, {}, ""},
};

DispStringRow g_DispRows05[] = {
    {{169}, {}, "Dlg_ExportEasySet"},
    {{1900}, {}, "ExportEasyFile_Name"},
    {{1905}, {}, "ExportEasyFile_Comment"},
    {{-1}, {}, "ExportEasyFile_Filter"},
    {{}, {}, ""},
};

DispStringRow g_DispRows06[] = {
    {{800}, {}, "Prop_MyTab1"},
    {{811}, {}, "MT_Setting"},
    {{813}, {}, "MT_MoreInfo"},
    {{814}, {}, "MT_NoMoreInfo"},
    {{}, {}, ""},
};

DispStringRow g_DispRows07[] = {
    {{820}, {}, "Dlg_MyTab_Setting"},
    {{821}, {}, "MT_ControlList"},
    {{823}, {}, "MT_LeftList"},
    {{825}, {}, "MT_RightList"},
    {{827}, {}, "MT_AddLeft"},
    {{828}, {}, "MT_AddRight"},
    {{829}, {}, "MT_Delete"},
    {{830}, {}, "MT_Up"},
    {{831}, {}, "MT_Down"},
    {{838}, {}, "MT_Move"},
    {{}, {}, ""},
};

DispStringRow g_DispRows08[] = {
    {{840}, {}, "Dlg_MyTab_Waiting"},
    {{841}, {}, "MT_WaitingMessage"},
    {{}, {}, ""},
};

DispStringRow g_DispRows09[] = {
    {{900}, {}, "MRM_Help"},
    {{900}, {}, "MRM_MyTab"},
    {{900}, {}, "MRM_AddLeft"},
    {{900}, {}, "MRM_AddRight"},
    {{900}, {}, "MRM_Delete"},
    {{900}, {}, "MRM_Up"},
    {{900}, {}, "MRM_Down"},
    {{900}, {}, "MRM_Move"},
    {{}, {}, ""},
};

DispStringRow g_DispRows10[] = {
    {{861}, {}, "Dlg_MyTab_Management"},
    {{862}, {}, "MT_MngOpen"},
    {{863}, {}, "MT_MngShare"},
    {{864}, {}, "MT_MngEdit"},
    {{865}, {}, "MT_MngGuide"},
    {{}, {}, ""},
};

DispStringRow g_DispRows11[] = {
    {{100}, {}, "Prop_Basic"},
    {{1001}, {}, "PaperSize"},
    {{1036}, {}, "OutPaperSize"},
    {{1178}, {}, "Zoom"},
    {{1227}, {}, "ZoomAuto"},
    {{1228}, {}, "ZoomManual"},
    {{1063}, {}, "Orientation"},
    {{1020}, {}, "Portrait"},
    {{1023}, {}, "Landscape"},
    {{1005}, {}, "MediaType"},
    {{1008}, {}, "InTray"},
    {{1064}, {}, "Copies"},
    {{-1}, {}, "CopiesRange"},
    {{1014}, {}, "Collate"},
    {{1136}, {}, "JobRetention"},
    {{1285}, {}, "UserSetting"},
    {{2170}, {}, "AuthenticationSetting"},
    {{1193}, {}, "PaperOption1"},
    {{1194}, {}, "PaperOption2"},
    {{1018}, {}, "JobOffset"},
    {{1898}, {}, "PaperSettingAuto"},
    {{1287}, {}, "PaperSourceTraySetting"},
    {{2500}, {}, "FullBleed"},
    {{}, {}, ""},
};

DispStringRow g_DispRows12[] = {
    {{151}, {}, "Dlg_UserPaper"},
    {{1379}, {}, "UserPaper_Width"},
    {{1380}, {}, "UserPaper_Length"},
    {{1409}, {}, "UserPaper_Unit"},
    {{1240}, {}, "UserPaper_MM"},
    {{1241}, {}, "UserPaper_Inch"},
    {{}, {}, ""},
};

DispStringRow g_DispRows13[] = {
    {{164}, {}, "Dlg_MediaTypeAuto"},
    {{1845}, {}, "MediaInfo"},
    {{1005}, {}, "MediaType"},
    {{1084}, {}, "MediaWeight"},
    {{1089}, {}, "MediaColor"},
    {{1097}, {}, "MediaPrePunched"},
    {{1899}, {}, "DevStatusCopy"},
    {{}, {}, ""},
};

DispStringRow g_DispRows14[] = {
    {{130}, {}, "Dlg_MediaType"},
    {{1845}, {}, "MediaInfo"},
    {{1846}, {}, "MediaSettings"},
    {{1005}, {}, "MediaType"},
    {{1084}, {}, "MediaWeight"},
    {{1089}, {}, "MediaColor"},
    {{1097}, {}, "MediaPrePunched"},
    {{1899}, {}, "DevStatusCopy"},
    {{}, {}, ""},
};

DispStringRow g_DispRows15[] = {
    {{131}, {}, "Dlg_UserSetting"},
    {{1085}, {}, "UserName"},
    {{1413}, {}, "JobName"},
    {{1414}, {}, "JobNameAuto"},
    {{1416}, {}, "JobNameCustom"},
    {{1420}, {}, "Password"},
    {{1422}, {}, "PasswordDigits"},
    {{1418}, {}, "HidePassword"},
    {{}, {}, ""},
};

DispStringRow g_DispRows16[] = {
    {{2171}, {}, "Dlg_AuthenticationSetting"},
    {{2172}, {}, "UserAuthentication_M"},
    {{1871}, {}, "PublicUser"},
    {{1872}, {}, "RecipientUser"},
    {{1873}, {}, "RecipientUserName"},
    {{2173}, {}, "RecipientPassword"},
    {{2174}, {}, "AuthenticationSVSetting"},
    {{2175}, {}, "AccountTrack_M"},
    {{1876}, {}, "DepartmentName"},
    {{2176}, {}, "DepartmentPassword"},
    {{2177}, {}, "Verify"},
    {{}, {}, ""},
};

DispStringRow g_DispRows17[] = {
    {{2178}, {}, "Dlg_AuthenticationSVSetting"},
    {{2179}, {}, "ServerSetting"},
    {{2181}, {}, "TreeDomainName"},
    {{2183}, {}, "ExpenseCode"},
    {{2185}, {}, "ExpenseCodePassword"},
    {{}, {}, ""},
};

DispStringRow g_DispRows18[] = {
    {{188}, {}, "Dlg_InterimAuthenticSetting"},
    {{999}, {}, "InterimPublicUser"},
    {{2177}, {}, "InterimVerify"},
    {{1}, {}, "InterimAuthentic_OK"},
    {{2}, {}, "InterimAuthentic_Cancel"},
    {{}, {}, ""},
};

DispStringRow g_DispRows19[] = {
    {{1}, {}, "InterimDATCDateY"},
    {{2}, {}, "InterimDATCDateM"},
    {{3}, {}, "InterimDATCDateD"},
    {{4}, {}, "InterimDATCTimeH"},
    {{5}, {}, "InterimDATCTimeM"},
    {{6}, {}, "InterimDATCTimeZone"},
    {{7}, {}, "InterimDATCSlush"},
    {{8}, {}, "InterimDATCColon"},
    {{}, {}, ""},
};

DispStringRow g_DispRows20[] = {
    {{101}, {}, "Prop_Layout"},
    {{1779}, {}, "Nup"},
    {{1124}, {}, "SetNupStyle"},
    {{1296}, {}, "Combination"},
    {{1289}, {}, "Rotate180"},
    {{1290}, {}, "SaveBlankPaper"},
    {{1294}, {}, "Chapter"},
    {{1035}, {}, "ChapterText"},
    {{1065}, {}, "DoubleSides"},
    {{1230}, {}, "AdhesiveBind"},
    {{1128}, {}, "DriverBooklet"},
    {{1049}, {}, "BindingEdge"},
    {{1288}, {}, "BindingShift"},
    {{1052}, {}, "SetBindingShift"},
    {{1291}, {}, "ImageShift"},
    {{1212}, {}, "SetImageShift"},
    {{2306}, {}, "TABImageShift"},
    {{2307}, {}, "SetTABImageShift"},
    {{1204}, {}, "PrintPositionSetting"},
    {{}, {}, ""},
};

DispStringRow g_DispRows21[] = {
    {{116}, {}, "Dlg_SetNupStyle"},
    {{1022}, {}, "Nup"},
    {{1404}, {}, "NupStyle"},
    {{1837}, {}, "BorderLine"},
    {{1580}, {}, "PosterMarginLine"},
    {{}, {}, ""},
};

DispStringRow g_DispRows22[] = {
    {{134}, {}, "Dlg_SetBookletStyle"},
    {{1586}, {}, "BookletBinding"},
    {{1406}, {}, "BookletBorder"},
    {{}, {}, ""},
};

DispStringRow g_DispRows23[] = {
    {{117}, {}, "Dlg_SetBindShift"},
    {{1410}, {}, "BindShift_Mode"},
    {{1242}, {}, "BindShift_Parallel"},
    {{1243}, {}, "BindShift_Auto"},
    {{1343}, {}, "BindShift_Front"},
    {{1345}, {}, "BindShift_Back"},
    {{1423}, {}, "BindShift_Same"},
    {{1409}, {}, "BindShift_Unit"},
    {{1240}, {}, "BindShift_MM"},
    {{1241}, {}, "BindShift_Inch"},
    {{}, {}, ""},
};

DispStringRow g_DispRows24[] = {
    {{135}, {}, "Dlg_SetImgShiftPrn"},
    {{1262}, {}, "ImgShiftPrn_Front"},
    {{1257}, {}, "ImgShiftPrn_FrontH"},
    {{1261}, {}, "ImgShiftPrn_FrontV"},
    {{1263}, {}, "ImgShiftPrn_Back"},
    {{1264}, {}, "ImgShiftPrn_BackH"},
    {{1268}, {}, "ImgShiftPrn_BackV"},
    {{1409}, {}, "ImgShiftPrn_Unit"},
    {{1240}, {}, "ImgShiftPrn_MM"},
    {{1241}, {}, "ImgShiftPrn_Inch"},
    {{}, {}, ""},
};

DispStringRow g_DispRows25[] = {
    {{163}, {}, "Dlg_PrintPosition"},
    {{1892}, {}, "PrnPos_TopEdge"},
    {{1893}, {}, "PrnPos_Center"},
    {{1894}, {}, "PrnPos_BackEdge"},
    {{1895}, {}, "PrnPos_Direction_ST"},
    {{}, {}, ""},
};

DispStringRow g_DispRows26[] = {
    {{110}, {}, "Prop_Finisher"},
    {{1026}, {}, "Staple"},
    {{1029}, {}, "HolePunch"},
    {{1780}, {}, "CenterStaple"},
    {{1781}, {}, "CenterErase"},
    {{1037}, {}, "Folding"},
    {{1044}, {}, "Trim"},
    {{1182}, {}, "DivideOutput"},
    {{1021}, {}, "DivideFinish"},
    {{1186}, {}, "DivideFinishRange"},
    {{1177}, {}, "OutputTray"},
    {{1142}, {}, "OutputOrder"},
    {{1183}, {}, "PileMode"},
    {{1055}, {}, "Tandem"},
    {{2304}, {}, "PerfectBinding"},
    {{2305}, {}, "SetPerfectBinding"},
    {{2117}, {}, "PaperArrangement"},
    {{}, {}, ""},
};

DispStringRow g_DispRows27[] = {
    {{2308}, {}, "Dlg_PerfectBinding"},
    {{2310}, {}, "PBCoverMode"},
    {{2312}, {}, "PBCoverTray"},
    {{2314}, {}, "PBCoverDuplex"},
    {{2316}, {}, "PBCoverTriming"},
    {{2318}, {}, "PBSpinWidth"},
    {{2321}, {}, "PBSpinWidthRange"},
    {{}, {}, ""},
};

DispStringRow g_DispRows28[] = {
    {{2322}, {}, "Dlg_TABImageShift"},
    {{2324}, {}, "TABImageShiftValue"},
    {{2327}, {}, "TABImageShiftRange"},
    {{}, {}, ""},
};

DispStringRow g_DispRows29[] = {
    {{112}, {}, "Prop_CoverPage"},
    {{1148}, {}, "FrontCover"},
    {{1308}, {}, "FCoverTray"},
    {{1150}, {}, "BackCover"},
    {{1315}, {}, "BCoverTray"},
    {{1214}, {}, "OHP_Interleave"},
    {{1321}, {}, "OHPIntTray"},
    {{1149}, {}, "SeparatePage"},
    {{1156}, {}, "SeparatePageTray"},
    {{}, {}, ""},
};

DispStringRow g_DispRows30[] = {
    {{137}, {}, "Dlg_PerPageSetting"},
    {{1139}, {}, "PerPageSettingList"},
    {{1087}, {}, "PerPageListName"},
    {{-1}, {}, "PerPageListNum"},
    {{-1}, {}, "PerPageListPrintType"},
    {{-1}, {}, "PerPageListTabPaper"},
    {{-1}, {}, "PerPageListPaperSrc"},
    {{-1}, {}, "PerPageListStaple"},
    {{-1}, {}, "PerPageListHolePunch"},
    {{-1}, {}, "PerPageListStapleEnd"},
    {{-1}, {}, "PerPageListCaption"},
    {{-1}, {}, "PerPageListCapPos"},
    {{-1}, {}, "PPList_PrintTypeStart"},
    {{-1}, {}, "PPList_PrintTypeEnd"},
    {{1095}, {}, "PerPageListNameEdit"},
    {{1612}, {}, "PerPageListUp"},
    {{1105}, {}, "PerPageListDown"},
    {{1102}, {}, "PerPageListAdd"},
    {{1098}, {}, "PerPageListDelete"},
    {{1674}, {}, "PerPageTabPosition"},
    {{1284}, {}, "PerPageAddEdit"},
    {{1613}, {}, "PerPageNumber"},
    {{2234}, {}, "PerPageNumExp"},
    {{1616}, {}, "PerPageSettingChange"},
    {{2299}, {}, "PerPageInsertPage"},
    {{2302}, {}, "PerPageInsertPageRange"},
    {{1618}, {}, "PerPageCaption"},
    {{1620}, {}, "PerPageCaptionDetail"},
    {{1107}, {}, "PerPagePunchSetting"},
    {{1100}, {}, "PerPageStapleSetting"},
    {{1109}, {}, "PerPageTabPaperSetting"},
    {{-1}, {}, "PPView_PrintType"},
    {{-1}, {}, "PPView_TabPosition"},
    {{-1}, {}, "PPView_PageNumber"},
    {{}, {}, ""},
};

DispStringRow g_DispRows31[] = {
    {{138}, {}, "Dlg_PerPageListName"},
    {{1623}, {}, "PerPageEditListName"},
    {{}, {}, ""},
};

DispStringRow g_DispRows32[] = {
    {{139}, {}, "Dlg_PerPagePunch"},
    {{1628}, {}, "PerPagePunch"},
    {{}, {}, ""},
};

DispStringRow g_DispRows33[] = {
    {{153}, {}, "Dlg_PerPageStaple"},
    {{1838}, {}, "PerPageStaple"},
    {{}, {}, ""},
};

DispStringRow g_DispRows34[] = {
    {{140}, {}, "Dlg_TabPaperSettings"},
    {{1631}, {}, "TabPaperListName"},
    {{1635}, {}, "TabPaperPaper"},
    {{1637}, {}, "TabPaperPaperSize"},
    {{1638}, {}, "TabPaperNumofTab"},
    {{1639}, {}, "TabPaperPositionAdj"},
    {{1642}, {}, "TabPaperSpaceAbove"},
    {{1647}, {}, "TabPaperSpAboveRange"},
    {{1648}, {}, "TabPaperSpaceBelow"},
    {{1652}, {}, "TabPaperSpBelowRange"},
    {{1653}, {}, "TabPaperGap"},
    {{1655}, {}, "TabPaperGapRange"},
    {{1657}, {}, "TabPaperTextPosition"},
    {{1660}, {}, "TabPaperTextPosRange"},
    {{-1}, {}, "TabPaperViewTopSpace"},
    {{-1}, {}, "TabPaperViewBtmSpace"},
    {{-1}, {}, "TabPaperViewGap"},
    {{-1}, {}, "TabPaperViewTextPos"},
    {{-1}, {}, "PPView_TabPositionNUM"},
    {{}, {}, ""},
};

DispStringRow g_DispRows35[] = {
    {{141}, {}, "Dlg_TabTextDetails"},
    {{1662}, {}, "TabText"},
    {{1663}, {}, "TabTextOrientation"},
    {{1666}, {}, "TabTextPositionV"},
    {{1641}, {}, "TabTextPositionH"},
    {{1667}, {}, "TabTextFontSetting"},
    {{1668}, {}, "TabTextFontName"},
    {{1670}, {}, "TabTextFontStyle"},
    {{1644}, {}, "TabTextFontSize"},
    {{}, {}, ""},
};

DispStringRow g_DispRows36[] = {
    {{104}, {}, "Prop_WatermarksForms"},
    {{1208}, {}, "Watermark"},
    {{1255}, {}, "WM_AddEdit"},
    {{1205}, {}, "Overlay"},
    {{1276}, {}, "Ovl_Create"},
    {{3103}, {}, "Overlay_Switch"},
    {{1279}, {}, "Ovl_Info"},
    {{3107}, {}, "Ovl_hostDevice_Info"},
    {{1164}, {}, "CopyProtect"},
    {{1166}, {}, "CopyProtectDetail"},
    {{2113}, {}, "DateTime"},
    {{2114}, {}, "PageNumber"},
    {{2115}, {}, "DateTimePageDetail"},
    {{1202}, {}, "HeaderFooter"},
    {{2116}, {}, "HeaderFooter_op"},
    {{1162}, {}, "HeaderFooterDetail"},
    {{2338}, {}, "Numbering"},
    {{2339}, {}, "NumberingDetail"},
    {{}, {}, ""},
};

DispStringRow g_DispRows37[] = {
    {{190}, {}, "Prop_WatermarksForms"},
    {{1208}, {}, "Watermark"},
    {{1255}, {}, "WM_AddEdit"},
    {{1205}, {}, "Overlay"},
    {{1276}, {}, "Ovl_Create"},
    {{1279}, {}, "Ovl_Info"},
    {{3107}, {}, "Ovl_hostDevice_Info"},
    {{1164}, {}, "CopyProtect"},
    {{1166}, {}, "CopyProtectDetail"},
    {{3103}, {}, "Overlay_Switch"},
    {{1202}, {}, "HeaderFooter"},
    {{1162}, {}, "HeaderFooterDetail"},
    {{2338}, {}, "Numbering"},
    {{2113}, {}, "DateTime"},
    {{2114}, {}, "PageNumber"},
    {{2115}, {}, "DateTimePageDetail"},
    {{}, {}, ""},
};

DispStringRow g_DispRows38[] = {
    {{142}, {}, "Dlg_HeaderFooter"},
    {{1579}, {}, "HF_Numbering"},
    {{1705}, {}, "HF_Type"},
    {{1710}, {}, "HF_PagetoPrint"},
    {{1712}, {}, "HF_StartNumber"},
    {{1716}, {}, "HF_PageStartNumRange"},
    {{1717}, {}, "HF_Color"},
    {{1583}, {}, "HF_DateTime"},
    {{1041}, {}, "HF_DatePagetoPrint"},
    {{1585}, {}, "HF_PageNumber"},
    {{1048}, {}, "HF_PrintPage"},
    {{1604}, {}, "HF_StartPage"},
    {{1390}, {}, "HF_StartPageRange"},
    {{1606}, {}, "HF_PageStartNumber"},
    {{1392}, {}, "HF_PageStartNumRange"},
    {{}, {}, ""},
};

DispStringRow g_DispRows39[] = {
    {{143}, {}, "Dlg_HeaderFooter"},
    {{1579}, {}, "HF_Numbering"},
    {{1705}, {}, "HF_Type"},
    {{1710}, {}, "HF_PagetoPrint"},
    {{1712}, {}, "HF_StartNumber"},
    {{1716}, {}, "HF_PageStartNumRange"},
    {{1717}, {}, "HF_Color"},
    {{}, {}, ""},
};

DispStringRow g_DispRows40[] = {
    {{185}, {}, "Dlg_HeaderFooterEdit"},
    {{2243}, {}, "HFE_DevSetting"},
    {{-1}, {}, "HFE_Detail_PrintItem"},
    {{-1}, {}, "HFE_Detail_Header"},
    {{-1}, {}, "HFE_Detail_Footer"},
    {{-1}, {}, "HFE_Detail_String"},
    {{-1}, {}, "HFE_Detail_DateTime"},
    {{-1}, {}, "HFE_Detail_SerialNum"},
    {{-1}, {}, "HFE_Detail_JobNum"},
    {{-1}, {}, "HFE_Detail_UserName"},
    {{-1}, {}, "HFE_Detail_ON"},
    {{-1}, {}, "HFE_Detail_OFF"},
    {{-1}, {}, "HFE_Detail_Unknown"},
    {{2246}, {}, "HFE_DistributionNumber"},
    {{2247}, {}, "HFE_PrintHeader"},
    {{2248}, {}, "HFE_PrintFooter"},
    {{2249}, {}, "HFE_StartNumber"},
    {{2251}, {}, "HFE_DistributionNumEdit"},
    {{2252}, {}, "HFE_PagetoPrint"},
    {{2254}, {}, "HFE_TextColor"},
    {{2564}, {}, "HFE_HeaderPosition"},
    {{2566}, {}, "HFE_FooterPosition"},
    {{2582}, {}, "HFE_RefreshOption"},
    {{}, {}, ""},
};

DispStringRow g_DispRows41[] = {
    {{193}, {}, "Dlg_NumberingEdit"},
    {{1705}, {}, "NME_Type"},
    {{1710}, {}, "NME_PagetoPrint"},
    {{1712}, {}, "NME_StartNumber"},
    {{1716}, {}, "NME_StartNumberRange"},
    {{1717}, {}, "NME_Color"},
    {{2341}, {}, "NME_Density"},
    {{}, {}, ""},
};

DispStringRow g_DispRows42[] = {
    {{144}, {}, "Dlg_CopyProtect"},
    {{1719}, {}, "CopyProtectType"},
    {{1720}, {}, "CP_StampText"},
    {{1721}, {}, "CP_FixedStamp"},
    {{1722}, {}, "CP_RecordStamp"},
    {{1723}, {}, "CP_DateTime"},
    {{1724}, {}, "CP_Date"},
    {{1725}, {}, "CP_Time"},
    {{1726}, {}, "CP_SerialNumber"},
    {{1729}, {}, "CP_Color"},
    {{1749}, {}, "CP_Density"},
    {{1730}, {}, "CP_Pattern"},
    {{1747}, {}, "CP_Contrast"},
    {{1735}, {}, "CP_PatternSize"},
    {{1737}, {}, "CP_PatternOverWrite"},
    {{1743}, {}, "CP_Angle"},
    {{}, {}, ""},
};

// The copy-protect edit dialog's texts, and those of its two pages. On models whose driver draws the
// copy-protect pattern the table holds the rows of the driver's dialog instead (row 0 also answers
// for that dialog's template), filled from the driver's section.
#define COPY_PROTECT_EDIT_ROWS 31
const DispStringRow kCopyProtectEditRows[] = {
    {{2124}, {}, "Dlg_CopyProtectEdit"},
    {{2126}, {}, "CPE_PrintItem"},
    {{2127}, {}, "CPE_Type"},
    {{2128}, {}, "CPE_String"},
    {{2130}, {}, "CPE_DateTime"},
    {{2131}, {}, "CPE_DateTimeFormat"},
    {{2133}, {}, "CPE_DateTimeEdit"},
    {{2134}, {}, "CPE_SerialNumber"},
    {{2135}, {}, "CPE_DistributionNumber"},
    {{2136}, {}, "CPE_StartNumber"},
    {{2138}, {}, "CPE_DistributionNumEdit"},
    {{2139}, {}, "CPE_JobNumber"},
    {{2140}, {}, "CPE_TextSetting"},
    {{2141}, {}, "CPE_TextSize"},
    {{2143}, {}, "CPE_TextAngle"},
    {{2145}, {}, "CPE_CompositeMethod"},
    {{2147}, {}, "CPE_CopyProtect"},
    {{2148}, {}, "CPE_Stamp"},
    {{2149}, {}, "CPE_CopyProtectSetting"},
    {{2150}, {}, "CPE_CP_Effect"},
    {{2152}, {}, "CPE_CP_Placement"},
    {{2154}, {}, "CPE_CP_Pattern"},
    {{2156}, {}, "CPE_CP_Color"},
    {{2158}, {}, "CPE_CP_ColorSetting"},
    {{2159}, {}, "CPE_StampSetting"},
    {{2160}, {}, "CPE_SS_Placement"},
    {{2162}, {}, "CPE_SS_Color"},
    {{2164}, {}, "CPE_SS_ColorSetting"},
    {{2581}, {}, "CPE_RefreshOption"},
    {{1032}, {}, "CPE_Printitem_Default"},
    {{}, {}, ""},
};
const DispStringRow kCopyProtectDriverRows[] = {
    {{2124, 3270}, {}, "Dlg_CopyProtectDrvEdit"},
    {{2150}, {}, "CPDE_Effect"},
    {{2152}, {}, "CPDE_Placement"},
    {{2154}, {}, "CPDE_Pattern"},
    {{2156}, {}, "CPDE_Color"},
    {{1683}, {}, "CPDE_String"},
    {{1685}, {}, "CPDE_Font"},
    {{2141}, {}, "CPDE_TextSize"},
    {{1032}, {}, "Default"},
    {{}, {}, ""},
};
static_assert(sizeof kCopyProtectEditRows / sizeof kCopyProtectEditRows[0] <= COPY_PROTECT_EDIT_ROWS);
static_assert(sizeof kCopyProtectDriverRows / sizeof kCopyProtectDriverRows[0] <= COPY_PROTECT_EDIT_ROWS);

// The rows of the table in use: those of the edit dialog until the start-up pass finds the driver's
// pattern.
template <size_t N>
void UseCopyProtectRows(DispStringRow* pTable, const DispStringRow (&rows)[N]) {
  std::memset(pTable, 0, COPY_PROTECT_EDIT_ROWS * sizeof(DispStringRow));
  std::memcpy(pTable, rows, sizeof rows);
}

DispStringRow g_DispRows43[COPY_PROTECT_EDIT_ROWS] = {
    {{2124}, {}, "Dlg_CopyProtectEdit"},
    {{2126}, {}, "CPE_PrintItem"},
    {{2127}, {}, "CPE_Type"},
    {{2128}, {}, "CPE_String"},
    {{2130}, {}, "CPE_DateTime"},
    {{2131}, {}, "CPE_DateTimeFormat"},
    {{2133}, {}, "CPE_DateTimeEdit"},
    {{2134}, {}, "CPE_SerialNumber"},
    {{2135}, {}, "CPE_DistributionNumber"},
    {{2136}, {}, "CPE_StartNumber"},
    {{2138}, {}, "CPE_DistributionNumEdit"},
    {{2139}, {}, "CPE_JobNumber"},
    {{2140}, {}, "CPE_TextSetting"},
    {{2141}, {}, "CPE_TextSize"},
    {{2143}, {}, "CPE_TextAngle"},
    {{2145}, {}, "CPE_CompositeMethod"},
    {{2147}, {}, "CPE_CopyProtect"},
    {{2148}, {}, "CPE_Stamp"},
    {{2149}, {}, "CPE_CopyProtectSetting"},
    {{2150}, {}, "CPE_CP_Effect"},
    {{2152}, {}, "CPE_CP_Placement"},
    {{2154}, {}, "CPE_CP_Pattern"},
    {{2156}, {}, "CPE_CP_Color"},
    {{2158}, {}, "CPE_CP_ColorSetting"},
    {{2159}, {}, "CPE_StampSetting"},
    {{2160}, {}, "CPE_SS_Placement"},
    {{2162}, {}, "CPE_SS_Color"},
    {{2164}, {}, "CPE_SS_ColorSetting"},
    {{2581}, {}, "CPE_RefreshOption"},
    {{1032}, {}, "CPE_Printitem_Default"},
    {{}, {}, ""},
};

DispStringRow g_DispRows44[] = {
    {{198}, {}, "Dlg_CopyProtectEdit"},
    {{2154}, {}, "CPE_CP_Pattern"},
    {{2367}, {}, "CPE_String"},
    {{}, {}, ""},
};

DispStringRow g_DispRows45[] = {
    {{215}, {}, "Dlg_CopyProtect2Edit"},
    {{3172}, {}, "CopyProtect_op"},
    {{3173}, {}, "CSE_Password"},
    {{3171}, {}, "CSE_PasswordRange"},
    {{213}, {}, "CSE_Type"},
    {{3180}, {}, "CSE_String"},
    {{3182}, {}, "CSE_DateTime"},
    {{3183}, {}, "CSE_DateTimeFormat"},
    {{3185}, {}, "CSE_DateTimeEdit"},
    {{3186}, {}, "CSE_SerialNumber"},
    {{3188}, {}, "CSE_DistributionNumber"},
    {{3189}, {}, "CSE_StartNumber"},
    {{3191}, {}, "CSE_DistributionNumEdit"},
    {{3192}, {}, "CSE_JobNumber"},
    {{3193}, {}, "CSE_RefreshOption"},
    {{214}, {}, "CSE_Detail"},
    {{3196}, {}, "CSE_TextSize"},
    {{3194}, {}, "CSE_TextAngle"},
    {{3199}, {}, "CSE_CP_Color"},
    {{3201}, {}, "CSE_CP_ColorSetting"},
    {{3203}, {}, "CSE_CP_Placement"},
    {{3206}, {}, "CSE_CP_Pattern"},
    {{3209}, {}, "CSE_CP_Effect"},
    {{}, {}, ""},
};

DispStringRow g_DispRows46[] = {
    {{108}, {}, "Dlg_CreateOvlForm"},
    {{1282}, {}, "OvlCreate_FormName"},
    {{}, {}, ""},
};

DispStringRow g_DispRows47[] = {
    {{108}, {}, "Dlg_ImportOvlForm"},
    {{1282}, {}, "OvlImport_FormName"},
    {{}, {}, ""},
};

DispStringRow g_DispRows48[] = {
    {{127}, {}, "Dlg_ManageOvlForm"},
    {{1562}, {}, "OvlForm_Available"},
    {{1567}, {}, "OvlForm_DrvList"},
    {{-1}, {}, "OvlForm_FileNameList"},
    {{-1}, {}, "OvlForm_FormNameList"},
    {{-1}, {}, "OvlForm_LocationList"},
    {{1564}, {}, "OvlForm_Add"},
    {{1565}, {}, "OvlForm_AddAll"},
    {{1566}, {}, "OvlForm_Remove"},
    {{1569}, {}, "OvlForm_New"},
    {{1570}, {}, "OvlForm_Edit"},
    {{1571}, {}, "OvlForm_FileName"},
    {{1573}, {}, "OvlForm_FormName"},
    {{1617}, {}, "OvlForm_Location"},
    {{}, {}, ""},
};

DispStringRow g_DispRows49[] = {
    {{119}, {}, "Dlg_OverlayInfo"},
    {{2122}, {}, "Ovl_SelectForm"},
    {{1435}, {}, "OvlInfo_Info"},
    {{-1}, {}, "OvlInfo_FormName"},
    {{-1}, {}, "OvlInfo_FileName"},
    {{-1}, {}, "OvlInfo_Folder"},
    {{-1}, {}, "OvlInfo_Paper"},
    {{-1}, {}, "OvlInfo_Orientation"},
    {{-1}, {}, "OvlInfo_Color"},
    {{-1}, {}, "OvlInfo_Resolution"},
    {{1277}, {}, "Ovl_Browse"},
    {{1278}, {}, "Ovl_Del"},
    {{2123}, {}, "Ovl_PrintMethod"},
    {{1271}, {}, "Ovl_Pages"},
    {{1274}, {}, "Ovl_Placement"},
    {{1143}, {}, "Ovl_ManageForm"},
    {{1210}, {}, "Ovl_Download"},
    {{1032}, {}, "Ovl_Default"},
    {{3168}, {}, "Ovl_OtherPages"},
    {{-1}, {}, "OvlInfo_FirstPage"},
    {{-1}, {}, "OvlInfo_OtherPages"},
    {{}, {}, ""},
};

DispStringRow g_DispRows50[] = {
    {{3108}, {}, "Dlg_DevOverlayInfo"},
    {{3109}, {}, "DevOverlayInfoList"},
    {{-1}, {}, "DevOvlSurface"},
    {{-1}, {}, "DevOvlBack"},
    {{-1}, {}, "DevOvlName"},
    {{-1}, {}, "DevOvlPaper"},
    {{-1}, {}, "DevOvlOrientation"},
    {{-1}, {}, "DevOvlColor"},
    {{-1}, {}, "DevOvlResolution"},
    {{-1}, {}, "DevOvlDate"},
    {{-1}, {}, "DevOvl_OFF"},
    {{-1}, {}, "DevOvl_Unknown"},
    {{-1}, {}, "DevOvlDLNK_A3"},
    {{-1}, {}, "DevOvlDLNK_B4"},
    {{-1}, {}, "DevOvlDLNK_A4"},
    {{-1}, {}, "DevOvlDLNK_B5"},
    {{-1}, {}, "DevOvlDLNK_A5"},
    {{-1}, {}, "DevOvlDLNK_B6"},
    {{-1}, {}, "DevOvlDLNK_A6"},
    {{-1}, {}, "DevOvlDLNK_8x13"},
    {{-1}, {}, "DevOvlDLNK_8qtr13"},
    {{-1}, {}, "DevOvlDLNK_8half13"},
    {{-1}, {}, "DevOvlDLNK_220330mm"},
    {{-1}, {}, "DevOvlDLNK_8half13half"},
    {{-1}, {}, "DevOvlDLNK_8hq13qtr"},
    {{-1}, {}, "DevOvlDLNK_11x17inch"},
    {{-1}, {}, "DevOvlDLNK_8half14"},
    {{-1}, {}, "DevOvlDLNK_8half11"},
    {{-1}, {}, "DevOvlDLNK_7qtr10half"},
    {{-1}, {}, "DevOvlDLNK_5half8half"},
    {{-1}, {}, "DevOvlDLNK_JpnPostcard"},
    {{-1}, {}, "DevOvlDLNK_4x6Postcard"},
    {{-1}, {}, "DevOvlDLNK_8K"},
    {{-1}, {}, "DevOvlDLNK_16K"},
    {{-1}, {}, "DevOvlDLNK_E_Size"},
    {{-1}, {}, "DevOvlDLNK_L_Sise"},
    {{-1}, {}, "DevOvlDLNK_9cm13cm"},
    {{-1}, {}, "DevOvlDLNK_10cm15cm"},
    {{-1}, {}, "DevOvlDLNK_13cm18cm"},
    {{-1}, {}, "DevOvlDLNK_4x6inch"},
    {{-1}, {}, "DevOvlDLNK_3x5inch"},
    {{-1}, {}, "DevOvlDLNK__2qtr13qtr1"},
    {{-1}, {}, "DevOvlDLNK_UserPaper"},
    {{-1}, {}, "DevOvlDLNK_Portrait"},
    {{-1}, {}, "DevOvlDLNK_Landscape"},
    {{-1}, {}, "DevOvlDLNK_FullColor"},
    {{-1}, {}, "DevOvlDLNK_Black"},
    {{-1}, {}, "DevOvlDLNK_600dpi"},
    {{3111}, {}, "DevOvlGetDevInfo"},
    {{3114}, {}, "DevOvlSurfacePrint"},
    {{3115}, {}, "DevOvlSurfaceSelName"},
    {{3117}, {}, "DevOvlSurfaceDev"},
    {{3118}, {}, "DevOvlSurfaceSelColor"},
    {{3120}, {}, "DevOvlSurfaceSelDensity"},
    {{3124}, {}, "DevOvlSurfaceSelPlacement"},
    {{3126}, {}, "DevOvlBackPrint"},
    {{3127}, {}, "DevOvlBackSelName"},
    {{3129}, {}, "DevOvlBackDev"},
    {{3130}, {}, "DevOvlBackSelColor"},
    {{3132}, {}, "DevOvlBackSelDensity"},
    {{3136}, {}, "DevOvlBackSelPlacement"},
    {{3138}, {}, "DevOvlSameSurface"},
    {{3139}, {}, "DevOvlPages"},
    {{}, {}, ""},
};

DispStringRow g_DispRows51[] = {
    {{3141}, {}, "Dlg_DevOvlDevFile"},
    {{3142}, {}, "DevOvlDevFileList"},
    {{-1}, {}, "DevOvlDevListNO"},
    {{-1}, {}, "DevOvlDevListName"},
    {{-1}, {}, "DevOvlDevListPaper"},
    {{-1}, {}, "DevOvlDevListOrientation"},
    {{-1}, {}, "DevOvlDevListColor"},
    {{-1}, {}, "DevOvlDevListResolution"},
    {{-1}, {}, "DevOvlDevListDate"},
    {{}, {}, ""},
};

DispStringRow g_DispRows52[] = {
    {{111}, {}, "Dlg_Watermark"},
    {{1450}, {}, "WM_Current"},
    {{1682}, {}, "WM_Name"},
    {{1683}, {}, "WM_String"},
    {{1602}, {}, "WM_Add"},
    {{1684}, {}, "WM_Delete"},
    {{1441}, {}, "WM_Position"},
    {{1442}, {}, "WM_Pos_X"},
    {{1446}, {}, "WM_Pos_Y"},
    {{1342}, {}, "WM_Pos_Center"},
    {{1383}, {}, "WM_Angle"},
    {{1384}, {}, "WM_AngleDegree"},
    {{1685}, {}, "WM_Font"},
    {{1686}, {}, "WM_Style"},
    {{1687}, {}, "WM_Color"},
    {{1688}, {}, "WM_Size"},
    {{1690}, {}, "WM_SizePointRange"},
    {{1691}, {}, "WM_Box"},
    {{1385}, {}, "WM_TextDensity"},
    {{1694}, {}, "WM_DensityLight"},
    {{1695}, {}, "WM_DensityThick"},
    {{1581}, {}, "WM_Sharing"},
    {{1679}, {}, "WM_Up"},
    {{1680}, {}, "WM_Down"},
    {{1056}, {}, "WM_Transparent"},
    {{1054}, {}, "WM_FirstPage"},
    {{1234}, {}, "WM_Repeat"},
    {{}, {}, ""},
};

DispStringRow g_DispRows53[] = {
    {{2083}, {}, "Dlg_DateTimeFormat"},
    {{2084}, {}, "DateFormat"},
    {{2086}, {}, "TimeFormat"},
    {{2088}, {}, "DateTimePreview"},
    {{}, {}, ""},
};

DispStringRow g_DispRows54[] = {
    {{2055}, {}, "Dlg_DateTimePageEdit"},
    {{2237}, {}, "DPE_DateTime"},
    {{2058}, {}, "DPE_DateTimeFormat"},
    {{2060}, {}, "DPE_DateTimeEdit"},
    {{1041}, {}, "DPE_DateTimePagetoPrint"},
    {{2063}, {}, "DPE_DateTimeColor"},
    {{2065}, {}, "DPE_DateTimePosition"},
    {{2239}, {}, "DPE_PageNumber"},
    {{1604}, {}, "DPE_PageNumStartPage"},
    {{1390}, {}, "DPE_PageNumStartPageRange"},
    {{1606}, {}, "DPE_PageNumStartNum"},
    {{1392}, {}, "DPE_PageNumStartNumRange"},
    {{2548}, {}, "DPE_PageNumStartNum2"},
    {{2550}, {}, "DPE_PageNumStartNum2Edit"},
    {{2077}, {}, "DPE_PageNumPrintCover"},
    {{2079}, {}, "DPE_PageNumColor"},
    {{2081}, {}, "DPE_PageNumPosition"},
    {{}, {}, ""},
};

DispStringRow g_DispRows55[] = {
    {{224}, {}, "Dlg_DateTimePageEdit"},
    {{2602}, {}, "DPE_Numbering"},
    {{1712}, {}, "DPE_NumberingStartNum"},
    {{1716}, {}, "DPE_NumberingStartNumRange"},
    {{2604}, {}, "DPE_NumberingDensity"},
    {{2606}, {}, "DPE_NumberingTextSize"},
    {{2237}, {}, "DPE_DateTime"},
    {{2058}, {}, "DPE_DateTimeFormat"},
    {{2060}, {}, "DPE_DateTimeEdit"},
    {{2065}, {}, "DPE_DateTimePosition"},
    {{2239}, {}, "DPE_PageNumber"},
    {{1606}, {}, "DPE_PageNumStartNum"},
    {{1392}, {}, "DPE_PageNumStartNumRange"},
    {{2081}, {}, "DPE_PageNumPosition"},
    {{}, {}, ""},
};

DispStringRow g_DispRows56[] = {
    {{191}, {}, "Dlg_DateTimePageEdit"},
    {{2237}, {}, "DPE_DateTime"},
    {{1041}, {}, "DPE_DateTimePagetoPrint"},
    {{2239}, {}, "DPE_PageNumber"},
    {{1604}, {}, "DPE_PageNumStartPage"},
    {{1390}, {}, "DPE_PageNumStartPageRange"},
    {{1606}, {}, "DPE_PageNumStartNum"},
    {{1392}, {}, "DPE_PageNumStartNumRange"},
    {{2573}, {}, "DPE_PageNumSkipPages"},
    {{}, {}, ""},
};

DispStringRow g_DispRows57[] = {
    {{2551}, {}, "Dlg_PageNumStartNum"},
    {{2552}, {}, "DPE_PN_PageNumFormat"},
    {{2554}, {}, "DPE_PN_ChapterNum"},
    {{2557}, {}, "DPE_PN_ChapterNumRange"},
    {{1606}, {}, "DPE_PageNumStartNum"},
    {{1392}, {}, "DPE_PageNumStartNumRange"},
    {{2559}, {}, "DPE_PN_Preview"},
    {{2561}, {}, "DPE_PN_ChapterPreview"},
    {{}, {}, ""},
};

DispStringRow g_DispRows58[] = {
    {{2090}, {}, "Dlg_CPE_CP_ColorSetting"},
    {{2091}, {}, "CPE_CP_Color"},
    {{2093}, {}, "CPE_CP_Density"},
    {{2097}, {}, "CPE_CP_Density_Light"},
    {{2568}, {}, "CPE_CP_Density_0"},
    {{2098}, {}, "CPE_CP_Density_Dark"},
    {{2120}, {}, "CPE_CP_Contrast_Min"},
    {{2569}, {}, "CPE_CP_Contrast_0"},
    {{2121}, {}, "CPE_CP_Contrast_Max"},
    {{2099}, {}, "CPE_CP_Contrast"},
    {{}, {}, ""},
};

DispStringRow g_DispRows59[] = {
    {{2103}, {}, "Dlg_CPE_SS_ColorSetting"},
    {{2104}, {}, "CPE_SS_Color"},
    {{2106}, {}, "CPE_SS_Density"},
    {{2111}, {}, "CPE_SS_Density_Light"},
    {{2570}, {}, "CPE_SS_Density_0"},
    {{2112}, {}, "CPE_SS_Density_Dark"},
    {{}, {}, ""},
};

DispStringRow g_DispRows60[] = {
    {{216}, {}, "Dlg_CSE_CP_ColorSetting"},
    {{3211}, {}, "CSE_CP_Color"},
    {{3214}, {}, "CSE_CP_Density"},
    {{3219}, {}, "CSE_CP_Density_Light"},
    {{3218}, {}, "CSE_CP_Density_0"},
    {{3220}, {}, "CSE_CP_Density_Dark"},
    {{3226}, {}, "CSE_CP_Contrast_Min"},
    {{3227}, {}, "CSE_CP_Contrast_0"},
    {{3228}, {}, "CSE_CP_Contrast_Max"},
    {{3222}, {}, "CSE_CP_Contrast"},
    {{}, {}, ""},
};

DispStringRow g_DispRows61[] = {
    {{183}, {}, "Dlg_DistributionNumEdit"},
    {{2165}, {}, "StartNumber"},
    {{2166}, {}, "StartNumberRange"},
    {{2167}, {}, "StartNumber8DigitFix"},
    {{2168}, {}, "StartNumberRequireDigit"},
    {{2088}, {}, "StartNumberPreview"},
    {{}, {}, ""},
};

DispStringRow g_DispRows62[] = {
    {{105}, {}, "Prop_Quality"},
    {{1292}, {}, "SelectColor_RB"},
    {{1060}, {}, "FullColor"},
    {{1061}, {}, "Grayscale"},
    {{1832}, {}, "SelectColor"},
    {{1834}, {}, "TwoColors"},
    {{1295}, {}, "ColorAdjustment"},
    {{1019}, {}, "ColorSetting"},
    {{1007}, {}, "Color_Detail"},
    {{1165}, {}, "Resolution"},
    {{1304}, {}, "Pattern"},
    {{1299}, {}, "ImageCompression"},
    {{1298}, {}, "GlossyMode"},
    {{2347}, {}, "EdgeType"},
    {{1009}, {}, "TonerSave"},
    {{2355}, {}, "PrintWithBlack"},
    {{3156}, {}, "AutoTrapping"},
    {{3157}, {}, "BlackOverPrint"},
    {{3158}, {}, "BlackOverPrint_op"},
    {{2256}, {}, "Point4Character"},
    {{2258}, {}, "DiminBarcode"},
    {{1310}, {}, "ColorSeparation"},
    {{1301}, {}, "FontSetting"},
    {{}, {}, ""},
};

DispStringRow g_DispRows63[] = {
    {{146}, {}, "Dlg_ColorAdjust"},
    {{147}, {}, "ColAdj_ColMatching"},
    {{148}, {}, "ColAdj_ColBalance"},
    {{189}, {}, "ColAdj_IccProf"},
    {{149}, {}, "ColAdj_ColOther"},
    {{162}, {}, "ColAdj_ColEach"},
    {{1740}, {}, "ColAdj_AllObject"},
    {{1741}, {}, "ColAdj_EachObject"},
    {{1528}, {}, "ColAdj_ManageProfile"},
    {{1393}, {}, "ColAdj_Profile_Download"},
    {{}, {}, ""},
};

DispStringRow g_DispRows64[] = {
    {{147}, {}, "ColAdj_ColMatching"},
    {{1742}, {}, "ColAdj_ColorMatchType"},
    {{1452}, {}, "ColAdj_Brightness"},
    {{1458}, {}, "ColAdj_Contrast"},
    {{1470}, {}, "ColAdj_Saturation"},
    {{}, {}, ""},
};

DispStringRow g_DispRows65[] = {
    {{189}, {}, "ColAdj_IccProf"},
    {{2267}, {}, "ColAdj_RGBProf"},
    {{2269}, {}, "ColAdj_DestinationProf"},
    {{2272}, {}, "ColAdj_SimulationProf"},
    {{2274}, {}, "ColAdj_MatchPaperColor"},
    {{2275}, {}, "ColAdj_Simu_CMYKGray"},
    {{}, {}, ""},
};

DispStringRow g_DispRows66[] = {
    {{148}, {}, "ColAdj_ColBalance"},
    {{1754}, {}, "ColAdj_Cyan"},
    {{1759}, {}, "ColAdj_Magenta"},
    {{1766}, {}, "ColAdj_Yellow"},
    {{1481}, {}, "ColAdj_Black"},
    {{}, {}, ""},
};

DispStringRow g_DispRows67[] = {
    {{149}, {}, "ColAdj_ColOther"},
    {{1776}, {}, "ColAdj_PureBlack"},
    {{1746}, {}, "ColAdj_Screen"},
    {{1750}, {}, "ColAdj_Smoothing"},
    {{}, {}, ""},
};

DispStringRow g_DispRows68[] = {
    {{162}, {}, "Dummy"},
    {{1883}, {}, "ColAdj_MatchBalance"},
    {{1885}, {}, "ColAdj_ScreenSmooth"},
    {{}, {}, ""},
};

DispStringRow g_DispRows69[] = {
    {{197}, {}, "Dlg_ColorAdjust_T1"},
    {{2357}, {}, "Dnst_Density"},
    {{1452}, {}, "ColAdj_Brightness"},
    {{1458}, {}, "ColAdj_Contrast"},
    {{}, {}, ""},
};

DispStringRow g_DispRows70[] = {
    {{225}, {}, "Dlg_ColorAdjust"},
    {{1452}, {}, "ColAdj_Brightness"},
    {{1458}, {}, "ColAdj_Contrast"},
    {{2357}, {}, "Dnst_Density"},
    {{}, {}, ""},
};

DispStringRow g_DispRows71[] = {
    {{129}, {}, "Dlg_ICM"},
    {{1381}, {}, "ICM_Method"},
    {{1355}, {}, "ICM_Host"},
    {{1356}, {}, "ICM_Printer"},
    {{1357}, {}, "ICM_PrinterCalib"},
    {{1382}, {}, "ICM_Intent"},
    {{1358}, {}, "ICM_Pictures"},
    {{1359}, {}, "ICM_Graphics"},
    {{1360}, {}, "ICM_Proof"},
    {{1361}, {}, "ICM_Match"},
    {{}, {}, ""},
};

DispStringRow g_DispRows72[] = {
    {{122, 123, 124, 125, 128, 2505, 2506, 2507, 2508, 2529, 2530, 2589, 2590, 3295, 3296}, {}, "Dlg_ColorSetting"},
    {{1632}, {}, "RGBProf"},
    {{1506}, {}, "Text"},
    {{1507}, {}, "Text_RGBProf"},
    {{1465}, {}, "Text_RGBColorMatch"},
    {{1466}, {}, "Text_RGBGray"},
    {{1467}, {}, "Text_Halftone"},
    {{1589}, {}, "Text_Destination"},
    {{1501}, {}, "Image"},
    {{1502}, {}, "Img_RGBProf"},
    {{1468}, {}, "Img_RGBColorMatch"},
    {{1469}, {}, "Img_RGBGray"},
    {{1471}, {}, "Img_Halftone"},
    {{1597}, {}, "Img_Destination"},
    {{1473}, {}, "Graphics"},
    {{1475}, {}, "Graph_MatchText"},
    {{1477}, {}, "Graph_MatchImage"},
    {{1511}, {}, "Graph_RGBProf"},
    {{1514}, {}, "Graph_RGBColorMatch"},
    {{1517}, {}, "Graph_RGBGray"},
    {{1520}, {}, "Graph_Halftone"},
    {{1582}, {}, "Graph_Destination"},
    {{1523}, {}, "PSProfile"},
    {{1398}, {}, "SimulationProf"},
    {{1526}, {}, "MatchPaperColor"},
    {{1625}, {}, "Simu_CMYKGray"},
    {{1630}, {}, "PSProfile2"},
    {{1408}, {}, "DestinationProf"},
    {{1393}, {}, "Profile_Download"},
    {{1528}, {}, "ManageProfile"},
    {{2510}, {}, "Text_Edge"},
    {{2509}, {}, "Img_Edge"},
    {{2511}, {}, "Graph_Edge"},
    {{}, {}, ""},
};

DispStringRow g_DispRows73[] = {
    {{126}, {}, "Dlg_ManageProfile"},
    {{-1}, {}, "Prof_RGBColor"},
    {{-1}, {}, "Prof_Simulation"},
    {{-1}, {}, "Prof_Destination"},
    {{1532}, {}, "Prof_Available"},
    {{1534}, {}, "Prof_Add"},
    {{1535}, {}, "Prof_AddAll"},
    {{1536}, {}, "Prof_Remove"},
    {{1537}, {}, "Prof_DrvList"},
    {{-1}, {}, "Prof_FileNameList"},
    {{-1}, {}, "Prof_ProfNameList"},
    {{-1}, {}, "Prof_LocationList"},
    {{1540}, {}, "Prof_New"},
    {{1541}, {}, "Prof_Edit"},
    {{1542}, {}, "Prof_FileName"},
    {{1544}, {}, "Prof_ProfName"},
    {{1621}, {}, "Prof_Location"},
    {{}, {}, ""},
};

DispStringRow g_DispRows74[] = {
    {{121}, {}, "Dlg_FontSetting"},
    {{1490}, {}, "FontDownload"},
    {{1492}, {}, "FontSubstitute"},
    {{1493}, {}, "FontSubTable"},
    {{1494}, {}, "TrueTypeFontList"},
    {{1495}, {}, "PrinterFontList"},
    {{1497}, {}, "EditFontSubTable"},
    {{1498}, {}, "TrueTypeFont"},
    {{1500}, {}, "PrinterFont"},
    {{-1}, {}, "PrinterFontNotUse"},
    {{}, {}, ""},
};

DispStringRow g_DispRows75[] = {
    {{187}, {}, "Prop_Other"},
    {{2263}, {}, "ExcelJobCtrl"},
    {{2261}, {}, "OverlayForPPT"},
    {{1218}, {}, "EmailNotify"},
    {{2527}, {}, "RectOutMode"},
    {{2597}, {}, "ChkBlankRatio"},
    {{2598}, {}, "ChkBlankRatio_op"},
    {{1865}, {}, "VersionInfo"},
    {{}, {}, ""},
};

DispStringRow g_DispRows76[] = {
    {{186}, {}, "Dlg_VersionInfo"},
    {{-1}, {}, "Version_Driver"},
    {{-1}, {}, "Version_Core"},
    {{-1}, {}, "Version_Sub"},
    {{-1}, {}, "Version_VDF"},
    {{1176}, {}, "DriverInfo"},
    {{2265}, {}, "VersionInfo_Close"},
    {{}, {}, ""},
};

DispStringRow g_DispRows77[] = {
    {{3229}, {}, "ChkBlankRatio"},
    {{6}, {}, "pop_ChkBlankRatio_Yes"},
    {{7}, {}, "pop_ChkBlankRatio_No"},
    {{}, {}, ""},
};

DispStringRow g_DispRows78[] = {
    {{221}, {}, "Dlg_Overlay_SharedFolder"},
    {{3290}, {}, "OSF_Folder_Edit"},
    {{3292}, {}, "OSF_Folder_Button"},
    {{}, {}, ""},
};

DispStringRow g_DispRows79[] = {
    {{222}, {}, "Dlg_Overlay_SharedFolderEdit"},
    {{3293}, {}, "OSFF_Folder_Select"},
    {{}, {}, ""},
};

DispStringRow g_DispRows80[] = {
    {{161}, {}, "Prop_Initialize"},
    {{1866}, {}, "UserAuthentication"},
    {{1867}, {}, "UserAuthenticationSetting"},
    {{1229}, {}, "AccountTrack"},
    {{1220}, {}, "AccountTrackSetting"},
    {{1868}, {}, "DepartmentPassword"},
    {{1869}, {}, "DepartmentPasswordRange"},
    {{1218}, {}, "EmailNotify"},
    {{1233}, {}, "EmailNotificationSetting"},
    {{1865}, {}, "DriverVersion"},
    {{}, {}, ""},
};

DispStringRow g_DispRows81[] = {
    {{158}, {}, "Dlg_UserAuthenticationSetting"},
    {{1871}, {}, "PublicUser"},
    {{1872}, {}, "RecipientUser"},
    {{1873}, {}, "RecipientUserName"},
    {{1340}, {}, "RecipientPassword"},
    {{}, {}, ""},
};

DispStringRow g_DispRows82[] = {
    {{160}, {}, "Dlg_AccountTrackSetting"},
    {{1876}, {}, "DepartmentName"},
    {{1340}, {}, "DepartmentPassword"},
    {{}, {}, "UserName"},
    {{}, {}, "HostName"},
    {{}, {}, "DepartmentPassword"},
    {{}, {}, ""},
};

DispStringRow g_DispRows83[] = {
    {{159}, {}, "Dlg_EmailAddressSetting"},
    {{1879}, {}, "EmailAddress"},
    {{}, {}, ""},
};

DispStringRow g_DispRows84[] = {
    {{102}, {}, "Prop_Configure"},
    {{1329}, {}, "DeviceOption"},
    {{1079}, {}, "OptionSetting"},
    {{1062}, {}, "RefreshOption"},
    {{1858}, {}, "AcquisitionSetting"},
    {{1840}, {}, "TrailMark"},
    {{1842}, {}, "StartUp"},
    {{-1}, {}, "OpMemory"},
    {{-1}, {}, "OpHDD"},
    {{-1}, {}, "OpManualFeed"},
    {{-1}, {}, "OpDuplex"},
    {{-1}, {}, "OpInTrayUnit"},
    {{-1}, {}, "OpOutTrayUnit"},
    {{-1}, {}, "OpMailBinKit"},
    {{-1}, {}, "OpPunchKit"},
    {{-1}, {}, "OpSaddleKit"},
    {{-1}, {}, "OpMultiFoldUnit"},
    {{-1}, {}, "OpStacker"},
    {{-1}, {}, "OpStaplerUnit"},
    {{-1}, {}, "OpPerfectBinder"},
    {{-1}, {}, "OpGBCStreemPunch"},
    {{-1}, {}, "OpCoverSheetUnit"},
    {{-1}, {}, "OpTrimmerUnit"},
    {{-1}, {}, "OpA3Unit"},
    {{}, {}, ""},
};

DispStringRow g_DispRows85[] = {
    {{155}, {}, "Dlg_PaperSourceTraySetting"},
    {{1845}, {}, "MediaType_Info"},
    {{-1}, {}, "MediaTypeList_Tray"},
    {{-1}, {}, "MediaTypeList_Size"},
    {{-1}, {}, "MediaTypeList_Orient"},
    {{-1}, {}, "MediaTypeList_Type"},
    {{-1}, {}, "MediaTypeList_Weight"},
    {{-1}, {}, "MediaTypeList_Color"},
    {{-1}, {}, "MediaTypeList_Hole"},
    {{1859}, {}, "MediaType_Size"},
    {{1861}, {}, "MediaType_Orientation"},
    {{1005}, {}, "MediaType_Paper"},
    {{1084}, {}, "MediaType_Weight"},
    {{1089}, {}, "MediaType_Color"},
    {{1097}, {}, "MediaType_Hole"},
    {{}, {}, ""},
};

DispStringRow g_DispRows86[] = {
    {{154}, {}, "Dlg_AcquisitionSetting"},
    {{1851}, {}, "AutoAcquisition"},
    {{1853}, {}, "DestCustomize"},
    {{1852}, {}, "DestPrinterPort"},
    {{1855}, {}, "DestPrinterName"},
    {{3281}, {}, "DLNKDrvUserPassword"},
    {{}, {}, ""},
};

DispStringRow g_DispRows87[] = {
    {{107}, {}, "Prop_Settings"},
    {{2266}, {}, "EMFSpool"},
    {{1083}, {}, "UserData"},
    {{1106}, {}, "DisplayConstMsg"},
    {{1238}, {}, "UseServerForm"},
    {{1864}, {}, "FirstSheetAll"},
    {{1863}, {}, "HardSecurityMode"},
    {{2189}, {}, "VerifyAuthentic"},
    {{2190}, {}, "PopupAuthenticDlg"},
    {{3287}, {}, "Overlay_Shared"},
    {{3288}, {}, "OverlaySharedFolder"},
    {{860}, {}, "MT_Management"},
    {{1232}, {}, "SetCustomPaper"},
    {{}, {}, ""},
};

DispStringRow g_DispRows88[] = {
    {{115}, {}, "Dlg_CustomPaper"},
    {{1546}, {}, "CustomPaperList"},
    {{1549}, {}, "Paper_Add"},
    {{1550}, {}, "Paper_Del"},
    {{1551}, {}, "Paper_Setting"},
    {{1552}, {}, "Paper_Name"},
    {{1554}, {}, "Paper_Width"},
    {{1558}, {}, "Paper_Length"},
    {{1409}, {}, "Paper_Unit"},
    {{1240}, {}, "Paper_MM"},
    {{1241}, {}, "Paper_Inch"},
    {{}, {}, ""},
};

DialogDispStrings g_DialogDispStrings[DIALOG_DISP_STRING_TABLES + 1] = {
    {"Dlg_SaveEasySet", nullptr, g_DispRows00, 167, DIALOG_STRINGS_ALWAYS},
    {"Dlg_SaveEasySet2", nullptr, g_DispRows01, 220, DIALOG_STRINGS_ALWAYS},
    {"Dlg_EditEasySet", nullptr, g_DispRows02, 168, DIALOG_STRINGS_ALWAYS},
    {"Dlg_EasySetOpt", nullptr, g_DispRows03, 170, DIALOG_STRINGS_ALWAYS},
    {"Dlg_ImportEasySet", nullptr, g_DispRows04, 169, DIALOG_STRINGS_ALWAYS},
    {"Dlg_ExportEasySet", nullptr, g_DispRows05, 169, DIALOG_STRINGS_ALWAYS},
    {"Property_MT1", nullptr, g_DispRows06, 800, DIALOG_STRINGS_ALWAYS},
    {"Dlg_MyTab_Setting", nullptr, g_DispRows07, 820, DIALOG_STRINGS_ALWAYS},
    {"PgBar_MyTab_Waiting", nullptr, g_DispRows08, 840, DIALOG_STRINGS_ALWAYS},
    {"MyTab_Right_Menu", nullptr, g_DispRows09, 900, DIALOG_STRINGS_ALWAYS},
    {"Dlg_MyTab_Management", nullptr, g_DispRows10, 861, DIALOG_STRINGS_ALWAYS},
    {"Property_1", nullptr, g_DispRows11, 100, DIALOG_STRINGS_ALWAYS},
    {"Dlg_UserPaper", nullptr, g_DispRows12, 151, DIALOG_STRINGS_ALWAYS},
    {"Dlg_MediaTypeAuto", nullptr, g_DispRows13, 164, DIALOG_STRINGS_ALWAYS},
    {"Dlg_MediaType", nullptr, g_DispRows14, 130, DIALOG_STRINGS_ALWAYS},
    {"Dlg_UserSetting", nullptr, g_DispRows15, 131, DIALOG_STRINGS_ALWAYS},
    {"Dlg_AuthenticationSetting", nullptr, g_DispRows16, 2171, DIALOG_STRINGS_ALWAYS},
    {"Dlg_AuthenticationSVSetting", nullptr, g_DispRows17, 2178, DIALOG_STRINGS_ALWAYS},
    {"Dlg_InterimAuthenticSetting", nullptr, g_DispRows18, 188, DIALOG_STRINGS_ALWAYS},
    {"Dlg_InterimAuthenticSetting", nullptr, g_DispRows19, 1, DIALOG_STRINGS_ALWAYS},
    {"Property_2", nullptr, g_DispRows20, 101, DIALOG_STRINGS_ALWAYS},
    {"Dlg_SetNupStyle", "Property_2", g_DispRows21, 116, DIALOG_STRINGS_ALWAYS},
    {"Dlg_SetBookletStyle", nullptr, g_DispRows22, 134, DIALOG_STRINGS_ALWAYS},
    {"Dlg_SetBindShift", nullptr, g_DispRows23, 117, DIALOG_STRINGS_ALWAYS},
    {"Dlg_SetImgShiftPrn", nullptr, g_DispRows24, 135, DIALOG_STRINGS_ALWAYS},
    {"Dlg_PrintPosition", nullptr, g_DispRows25, 163, DIALOG_STRINGS_ALWAYS},
    {"Property_12", nullptr, g_DispRows26, 110, DIALOG_STRINGS_ALWAYS},
    {"Dlg_PerfectBinding", nullptr, g_DispRows27, 2308, DIALOG_STRINGS_ALWAYS},
    {"Dlg_TABImageShift", nullptr, g_DispRows28, 2322, DIALOG_STRINGS_ALWAYS},
    {"Property_3", nullptr, g_DispRows29, 112, DIALOG_STRINGS_ALWAYS},
    {"Dlg_PerPageSetting", nullptr, g_DispRows30, 137, DIALOG_STRINGS_ALWAYS},
    {"Dlg_PerPageEditListName", nullptr, g_DispRows31, 138, DIALOG_STRINGS_ALWAYS},
    {"Dlg_PerPagePunch", nullptr, g_DispRows32, 139, DIALOG_STRINGS_ALWAYS},
    {"Dlg_PerPageStaple", nullptr, g_DispRows33, 153, DIALOG_STRINGS_ALWAYS},
    {"Dlg_TabPaperSettings", nullptr, g_DispRows34, 140, DIALOG_STRINGS_ALWAYS},
    {"Dlg_TabTextDetails", nullptr, g_DispRows35, 141, DIALOG_STRINGS_ALWAYS},
    {"Property_4", nullptr, g_DispRows36, 104, DIALOG_STRINGS_ALWAYS},
    {"Property_4", nullptr, g_DispRows37, 190, DIALOG_STRINGS_ALWAYS},
    {"Dlg_HeaderFooter", nullptr, g_DispRows38, 142, DIALOG_STRINGS_ALWAYS},
    {"Dlg_HeaderFooter", nullptr, g_DispRows39, 143, DIALOG_STRINGS_ALWAYS},
    {"Dlg_HeaderFooterEdit", nullptr, g_DispRows40, 185, DIALOG_STRINGS_ALWAYS},
    {"Dlg_NumberingEdit", nullptr, g_DispRows41, 193, DIALOG_STRINGS_ALWAYS},
    {"Dlg_CopyProtect", nullptr, g_DispRows42, 144, DIALOG_STRINGS_ALWAYS},
    {"Dlg_CopyProtectDrvEdit", "Dlg_CopyProtectEdit", g_DispRows43, 2124, DIALOG_STRINGS_COPY_PROTECT_EDIT},
    {"Dlg_CopyProtectEdit", nullptr, g_DispRows44, 198, DIALOG_STRINGS_COPY_PROTECT_DEVICE},
    {"Dlg_CopyProtect2Edit", nullptr, g_DispRows45, 215, DIALOG_STRINGS_COPY_PROTECT_DEVICE},
    {"Dlg_CreateOvlForm", nullptr, g_DispRows46, 108, DIALOG_STRINGS_ALWAYS},
    {"Dlg_ImportOvlForm", nullptr, g_DispRows47, 108, DIALOG_STRINGS_ALWAYS},
    {"Dlg_ManageOvlForm", nullptr, g_DispRows48, 127, DIALOG_STRINGS_ALWAYS},
    {"Dlg_OverlayInfo", nullptr, g_DispRows49, 119, DIALOG_STRINGS_ALWAYS},
    {"Dlg_DevOverlayInfo", nullptr, g_DispRows50, 3108, DIALOG_STRINGS_ALWAYS},
    {"Dlg_DevOvlDevFile", nullptr, g_DispRows51, 3141, DIALOG_STRINGS_ALWAYS},
    {"Dlg_Watermark", nullptr, g_DispRows52, 111, DIALOG_STRINGS_ALWAYS},
    {"Dlg_DateTimeFormat", nullptr, g_DispRows53, 2083, DIALOG_STRINGS_ALWAYS},
    {"Dlg_DateTimePageEdit", nullptr, g_DispRows54, 2055, DIALOG_STRINGS_DATETIME_TYPE1},
    {"Dlg_DateTimePageEdit", nullptr, g_DispRows55, 224, DIALOG_STRINGS_DATETIME_TYPE4},
    {"Dlg_DateTimePageEdit", nullptr, g_DispRows56, 191, DIALOG_STRINGS_DATETIME_OTHER},
    {"Dlg_PageNumStartNum", nullptr, g_DispRows57, 2551, DIALOG_STRINGS_ALWAYS},
    {"Dlg_CPE_CP_ColorSetting", nullptr, g_DispRows58, 2090, DIALOG_STRINGS_COPY_PROTECT_DEVICE},
    {"Dlg_CPE_SS_ColorSetting", nullptr, g_DispRows59, 2103, DIALOG_STRINGS_COPY_PROTECT_DEVICE},
    {"Dlg_CSE_CP_ColorSetting", nullptr, g_DispRows60, 216, DIALOG_STRINGS_COPY_PROTECT_SECURE},
    {"Dlg_DistributionNumEdit", nullptr, g_DispRows61, 183, DIALOG_STRINGS_ALWAYS},
    {"Property_6", nullptr, g_DispRows62, 105, DIALOG_STRINGS_ALWAYS},
    {"Dlg_ColorAdjust", nullptr, g_DispRows63, 146, DIALOG_STRINGS_COLOR_ADJUST},
    {"Dlg_ColorAdjust", nullptr, g_DispRows64, 147, DIALOG_STRINGS_COLOR_ADJUST},
    {"Dlg_ColorAdjust", nullptr, g_DispRows65, 189, DIALOG_STRINGS_COLOR_ADJUST},
    {"Dlg_ColorAdjust", nullptr, g_DispRows66, 148, DIALOG_STRINGS_COLOR_ADJUST},
    {"Dlg_ColorAdjust", nullptr, g_DispRows67, 149, DIALOG_STRINGS_COLOR_ADJUST},
    {"Dlg_ColorAdjust", nullptr, g_DispRows68, 162, DIALOG_STRINGS_COLOR_ADJUST},
    {"Dlg_ColorAdjust_T1", nullptr, g_DispRows69, 197, DIALOG_STRINGS_COLOR_ADJUST},
    {"Dlg_ColorAdjust", nullptr, g_DispRows70, 225, DIALOG_STRINGS_COLOR_ADJUST},
    {"Dlg_ICM", nullptr, g_DispRows71, 129, DIALOG_STRINGS_ALWAYS},
    {"Dlg_ColorSetting", nullptr, g_DispRows72, 122, DIALOG_STRINGS_ALWAYS},
    {"Dlg_ManageProfile", nullptr, g_DispRows73, 126, DIALOG_STRINGS_ALWAYS},
    {"Dlg_FontSetting", nullptr, g_DispRows74, 121, DIALOG_STRINGS_ALWAYS},
    {"Property_Other", nullptr, g_DispRows75, 187, DIALOG_STRINGS_ALWAYS},
    {"Dlg_VersionInfo", nullptr, g_DispRows76, 186, DIALOG_STRINGS_ALWAYS},
    {"Pop_ChkBlankRatio", nullptr, g_DispRows77, 3229, DIALOG_STRINGS_ALWAYS},
    {"Dlg_Overlay_SharedFolder", nullptr, g_DispRows78, 221, DIALOG_STRINGS_ALWAYS},
    {"Dlg_Overlay_SharedFolderEdit", nullptr, g_DispRows79, 222, DIALOG_STRINGS_ALWAYS},
    {"Property_13", nullptr, g_DispRows80, 161, DIALOG_STRINGS_ALWAYS},
    {"Dlg_UserAuthenticationSetting", nullptr, g_DispRows81, 158, DIALOG_STRINGS_ALWAYS},
    {"Dlg_AccountTrackSetting", nullptr, g_DispRows82, 160, DIALOG_STRINGS_ALWAYS},
    {"Dlg_EmailAddressSetting", nullptr, g_DispRows83, 159, DIALOG_STRINGS_ALWAYS},
    {"Property_10", nullptr, g_DispRows84, 102, DIALOG_STRINGS_ALWAYS},
    {"Dlg_PaperSourceTraySetting", nullptr, g_DispRows85, 155, DIALOG_STRINGS_ALWAYS},
    {"Dlg_AcquisitionSetting", nullptr, g_DispRows86, 154, DIALOG_STRINGS_ALWAYS},
    {"Property_11", nullptr, g_DispRows87, 107, DIALOG_STRINGS_ALWAYS},
    {"Dlg_CustomPaper", nullptr, g_DispRows88, 115, DIALOG_STRINGS_ALWAYS},
    {nullptr, nullptr, nullptr, 0, DIALOG_STRINGS_ALWAYS},
};

bool ConditionMet(LONG lCondition, const CMNDCDATA* pCmn) {
  const LONG lDateTime = pCmn ? pCmn->DateTimePage_DlgType : 0;
  switch (lCondition) {
    case DIALOG_STRINGS_DATETIME_TYPE1:
      return lDateTime == 1;
    case DIALOG_STRINGS_DATETIME_TYPE4:
      return lDateTime == 4;
    case DIALOG_STRINGS_DATETIME_OTHER:
      return lDateTime != 1 && lDateTime != 4;
    case DIALOG_STRINGS_COLOR_ADJUST:
      return pCmn && pCmn->Dlg_ColorAdjust != 0;
    case DIALOG_STRINGS_COPY_PROTECT_DEVICE:
      return !pCmn || pCmn->CopyProtect != 256;
    case DIALOG_STRINGS_COPY_PROTECT_SECURE:
      return pCmn && pCmn->CopyProtect == 2;
    default:
      return true;
  }
}

// The sections a table is filled from, in order, by a pass that meets its condition.
int SectionsOf(const DialogDispStrings& t, const CMNDCDATA* pCmn, const char* (&apszOut)[2]) {
  if (!ConditionMet(t.lCondition, pCmn)) return 0;
  if (t.lCondition == DIALOG_STRINGS_COPY_PROTECT_EDIT) {
    // The copy-protect edit table: its first section alone when the driver makes the copy
    // protection, its second section alone otherwise.
    const bool bDriverMade = pCmn && pCmn->CopyProtect == 256;
    apszOut[0] = bDriverMade ? t.pszSection : t.pszSecondSection;
    return 1;
  }
  apszOut[0] = t.pszSection;
  apszOut[1] = t.pszSecondSection;
  return t.pszSecondSection ? 2 : 1;
}

// What a table still owes before it is read: its texts cleared, then sections poured into it in
// order. A settled table owes nothing; readers check that without the lock.
struct PendingLoad {
  SharedModelFile file;
  const char* pszSection;
};
struct PendingTable {
  std::atomic<bool> bSettled{true};
  bool bClear = false;
  std::vector<PendingLoad> loads;
};
std::mutex g_PendingLock;

// Module data, destroyed when the module is unloaded: detach drops every load still owed first, so
// nothing is left to close then.
PendingTable* Pending() {
  static PendingTable tables[DIALOG_DISP_STRING_TABLES];
  return tables;
}

// Texts that are empty already are not written: the built-in tables' pages stay shared with the
// module file until a text is poured into them.
void ClearTexts(DispStringRow* pRows) {
  for (DispStringRow* row = pRows; row->szKey[0] || row->alControlIds[0]; ++row)
    if (std::any_of(std::begin(row->szText), std::end(row->szText), [](WCHAR c) { return c != 0; }))
      std::memset(row->szText, 0, sizeof row->szText);
}

// Marks every table as owing a clear and nothing else; the caller holds the lock.
void OweClearLocked() {
  for (size_t i = 0; i < DIALOG_DISP_STRING_TABLES; ++i) {
    PendingTable& pending = Pending()[i];
    pending.loads.clear();
    pending.bClear = true;
    pending.bSettled.store(false, std::memory_order_release);
  }
}

// The rows of table i once it owes nothing.
DispStringRow* SettledRows(size_t i) {
  PendingTable& pending = Pending()[i];
  if (!pending.bSettled.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> hold(g_PendingLock);
    if (!pending.bSettled.load(std::memory_order_relaxed)) {
      if (pending.bClear) ClearTexts(g_DialogDispStrings[i].pRows);
      for (const PendingLoad& load : pending.loads)
        LoadDispStringTable(load.file.get(), load.pszSection, g_DialogDispStrings[i].pRows);
      pending.bClear = false;
      pending.loads.clear();
      pending.bSettled.store(true, std::memory_order_release);
    }
  }
  return g_DialogDispStrings[i].pRows;
}

static_assert(sizeof g_DialogDispStrings / sizeof g_DialogDispStrings[0] == DIALOG_DISP_STRING_TABLES + 1);

}  // namespace

// The copy-protect edit table takes the driver dialog's rows when the driver makes the pattern (its
// row 0 then answers for both dialogs). Rows, unlike their texts, are set at once: row 0's ids are
// read before a table is filled.
static void ChooseCopyProtectRows(const CMNDCDATA* pCmn) {
  const bool bDriverMade = ConditionMet(DIALOG_STRINGS_COPY_PROTECT_EDIT, pCmn) && pCmn && pCmn->CopyProtect == 256;
  if (bDriverMade)
    UseCopyProtectRows(g_DispRows43, kCopyProtectDriverRows);
  else
    UseCopyProtectRows(g_DispRows43, kCopyProtectEditRows);
}

void LoadDialogDispStrings(ModelDataFile* pFile, const CMNDCDATA* pCmn) {
  ResetDialogDispStrings();
  if (!pFile) return;
  ChooseCopyProtectRows(pCmn);
  for (size_t i = 0; i < DIALOG_DISP_STRING_TABLES; ++i) {
    const char* apszSections[2] = {};
    const int n = SectionsOf(g_DialogDispStrings[i], pCmn, apszSections);
    if (n == 0) continue;
    DispStringRow* pRows = SettledRows(i);
    for (int k = 0; k < n; ++k) LoadDispStringTable(pFile, apszSections[k], pRows);
  }
}

void LoadDialogDispStringsOnFirstUse(const SharedModelFile& file, const CMNDCDATA* pCmn) {
  // Only a file held whole in memory can wait: one read from the disk is read now.
  if (!file || !file->pImage) {
    LoadDialogDispStrings(file.get(), pCmn);
    return;
  }
  std::lock_guard<std::mutex> hold(g_PendingLock);
  ChooseCopyProtectRows(pCmn);
  OweClearLocked();
  for (size_t i = 0; i < DIALOG_DISP_STRING_TABLES; ++i) {
    const char* apszSections[2] = {};
    const int n = SectionsOf(g_DialogDispStrings[i], pCmn, apszSections);
    for (int k = 0; k < n; ++k) Pending()[i].loads.push_back({file, apszSections[k]});
  }
}

void ResetDialogDispStrings() {
  std::lock_guard<std::mutex> hold(g_PendingLock);
  UseCopyProtectRows(g_DispRows43, kCopyProtectEditRows);
  OweClearLocked();
}

const DialogDispStrings* GetDialogDispStrings(int nIndex) {
  if (nIndex < 0 || nIndex >= DIALOG_DISP_STRING_TABLES) return nullptr;
  SettledRows(static_cast<size_t>(nIndex));
  return &g_DialogDispStrings[nIndex];
}

DispStringRow* FindDialogDispStrings(LONG lTemplateId) {
  for (size_t i = 0; i < DIALOG_DISP_STRING_TABLES; ++i) {
    // Row 0's ids are not texts: they are read before the table is filled.
    const DispStringRow& head = g_DialogDispStrings[i].pRows[0];
    for (int k = 0; k < DISP_STRING_IDS && head.alControlIds[k]; ++k)
      if (head.alControlIds[k] == lTemplateId) return SettledRows(i);
  }
  return nullptr;
}

void NoteMissingDispString(const DispStringRow* pTable, LPCSTR pszKey) {
  LPCSTR pszSection = pTable == g_CommonDispStrings ? "Property_0" : "?";
  for (const DialogDispStrings* t = g_DialogDispStrings; t->pszSection; ++t)
    if (t->pRows == pTable) {
      pszSection = t->pszSection;
      break;
    }
  char name[200];
  std::snprintf(name, sizeof name, "%s %s", pszSection, pszKey ? pszKey : "");
  NoteMissingText("DispString", name);
}

DispStringRow* FindDialogDispStringsBySection(LPCSTR pszSection, int nOccurrence) {
  int nSeen = 0;
  for (size_t i = 0; pszSection && i < DIALOG_DISP_STRING_TABLES; ++i)
    if (std::strcmp(g_DialogDispStrings[i].pszSection, pszSection) == 0 && nSeen++ == nOccurrence)
      return SettledRows(i);
  return nullptr;
}
