// Built-in contents of the option tables: keyword and settings value of every option the module
// knows, one array per table, each ended by an empty row. Generated once from the option list of
// the module; edit the rows here.
#include "modeldata/optiontables.h"

namespace {
// ServerSetting
#define ROWS_000 {\
    {{145, "Server01", 1, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "Server02", 2, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "Server03", 3, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "Server04", 4, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "Server05", 5, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "Server06", 6, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "Server07", 7, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "Server08", 8, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "Server09", 9, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "Server10", 10, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "Server11", 11, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "Server12", 12, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "Server13", 13, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "Server14", 14, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "Server15", 15, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "Server16", 16, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "Server17", 17, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "Server18", 18, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "Server19", 19, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "Server20", 20, 0, OPTION_ICON_DEFAULT, 0, u""}, {}}}
const OptionEntry145 k000[21] = ROWS_000;
OptionEntry145 g000[21] = ROWS_000;
#undef ROWS_000
// InterimSSC
#define ROWS_001 {\
    {144, "InterimSSCNone", 0, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k001[2] = ROWS_001;
OptionEntry g001[2] = ROWS_001;
#undef ROWS_001
// Nup
#define ROWS_002 {\
    {{146, "2up", 1, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "4up", 2, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "6up", 3, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "9up", 4, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "16up", 5, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "2x2", 7, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "3x3", 8, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "4x4", 9, 0, OPTION_ICON_DEFAULT, 0, u""}, {}}}
const OptionEntry146 k002[9] = ROWS_002;
OptionEntry146 g002[9] = ROWS_002;
#undef ROWS_002
// NupStyle
#define ROWS_003 {\
    {144, "LeftToRight", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "RightToLeft", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TopToBottom", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "BottomToTop", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "UpperLeft_Rows", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "UpperLeft_Colum", 5, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "UpperRight_Rows", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "UpperRight_Colum", 7, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k003[9] = ROWS_003;
OptionEntry g003[9] = ROWS_003;
#undef ROWS_003
// BindingEdge_MFP
#define ROWS_004 {\
    {144, "AutoBinding", 14, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "LeftBinding", 15, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "RightBinding", 16, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TopBinding", 17, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k004[5] = ROWS_004;
OptionEntry g004[5] = ROWS_004;
#undef ROWS_004
// BorderLine
#define ROWS_005 {\
    {144, "BorderLine_Frame", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "BorderLine_Line", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k005[3] = ROWS_005;
OptionEntry g005[3] = ROWS_005;
#undef ROWS_005
// BookletBinding_Port
#define ROWS_006 {\
    {144, "BookletLeft", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "BookletRight", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k006[3] = ROWS_006;
OptionEntry g006[3] = ROWS_006;
#undef ROWS_006
// BookletBinding_Land
#define ROWS_007 {\
    {144, "BookletTop", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "BookletBottom", 4, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k007[3] = ROWS_007;
OptionEntry g007[3] = ROWS_007;
#undef ROWS_007
// PBCoverMode
#define ROWS_008 {\
    {144, "Cover_Blank", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Cover_Print_1", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Cover_Print_2", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Cover_Print_3", 4, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k008[5] = ROWS_008;
OptionEntry g008[5] = ROWS_008;
#undef ROWS_008
// PBCoverTray
#define ROWS_009 {\
    {144, "Cover_Tray_1", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Cover_Tray_2", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Cover_Tray_3", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Cover_Tray_4", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Cover_Tray_5", 5, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Cover_Tray_PI1", 9, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Cover_Tray_PI2", 10, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Cover_Tray_PB", 14, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k009[9] = ROWS_009;
OptionEntry g009[9] = ROWS_009;
#undef ROWS_009
// FrontCover
#define ROWS_010 {\
    {144, "Blank_FCover", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Print_S_FCover", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Print_D_FCover", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k010[4] = ROWS_010;
OptionEntry g010[4] = ROWS_010;
#undef ROWS_010
// FrontCover
#define ROWS_011 {\
    {144, "Blank_FCover_PJL", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Print_FCover_PJL", 5, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k011[3] = ROWS_011;
OptionEntry g011[3] = ROWS_011;
#undef ROWS_011
// BackCover
#define ROWS_012 {\
    {144, "Blank_BCover", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Print_S_BCover", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Print_D_BCover", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k012[4] = ROWS_012;
OptionEntry g012[4] = ROWS_012;
#undef ROWS_012
// BackCover
#define ROWS_013 {\
    {144, "Blank_BCover_PJL", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Print_BCover_PJL", 5, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k013[3] = ROWS_013;
OptionEntry g013[3] = ROWS_013;
#undef ROWS_013
// SeparatePage
#define ROWS_014 {\
    {144, "HeaderEachJob", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "HeaderEachCopy", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TrailerEachCopy", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k014[4] = ROWS_014;
OptionEntry g014[4] = ROWS_014;
#undef ROWS_014
// PerPageSetting
#define ROWS_015 {\
    {144, "PerPageList1", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PerPageList2", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PerPageList3", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PerPageList4", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PerPageList5", 5, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PerPageList6", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PerPageList7", 7, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PerPageList8", 8, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PerPageList9", 9, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PerPageList10", 10, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k015[11] = ROWS_015;
OptionEntry g015[11] = ROWS_015;
#undef ROWS_015
// PerPageListStapleEnd
#define ROWS_016 {\
    {144, "PPSStapling_OFF", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PPSStapling_ON", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k016[3] = ROWS_016;
OptionEntry g016[3] = ROWS_016;
#undef ROWS_016
// PerPageListHolePunch
#define ROWS_017 {\
    {144, "PPSHolePunchSameAsBody", 255, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PPSHolePunch_OFF", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PPSHolePunch_ON", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k017[4] = ROWS_017;
OptionEntry g017[4] = ROWS_017;
#undef ROWS_017
// PerPageListTabPaper
#define ROWS_018 {\
    {144, "PPSTabNotUse", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PPSTabUse", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k018[3] = ROWS_018;
OptionEntry g018[3] = ROWS_018;
#undef ROWS_018
// TabPaperNumofTab
#define ROWS_019 {\
    {144, "TabNumber2", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabNumber3", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabNumber4", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabNumber5", 5, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabNumber6", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabNumber7", 7, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabNumber8", 8, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabNumber9", 9, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabNumber10", 10, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabNumber11", 11, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabNumber12", 12, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabNumber13", 13, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabNumber14", 14, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabNumber15", 15, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k019[15] = ROWS_019;
OptionEntry g019[15] = ROWS_019;
#undef ROWS_019
// PerPageTabPosition
#define ROWS_020 {\
    {144, "TabContinue", 0, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k020[2] = ROWS_020;
OptionEntry g020[2] = ROWS_020;
#undef ROWS_020
// TabTextOrientation
#define ROWS_021 {\
    {144, "TabNormal", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabFlipped", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Tabvertical", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k021[4] = ROWS_021;
OptionEntry g021[4] = ROWS_021;
#undef ROWS_021
// TabTextPositionV
#define ROWS_022 {\
    {144, "TabCenterV", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabTop", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabBottom", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k022[4] = ROWS_022;
OptionEntry g022[4] = ROWS_022;
#undef ROWS_022
// TabTextPositionH
#define ROWS_023 {\
    {144, "TabCenterH", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabRight", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabLeft", 0, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k023[4] = ROWS_023;
OptionEntry g023[4] = ROWS_023;
#undef ROWS_023
// TabTextFontStyle
#define ROWS_024 {\
    {144, "TabTextRegular", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabTextBold", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabTextItalic", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TabTextBoldItalic", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k024[5] = ROWS_024;
OptionEntry g024[5] = ROWS_024;
#undef ROWS_024
// HFE_SelectDevSetting
#define ROWS_025 {\
    {{145, "HFE_DevSetting01", 1, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "HFE_DevSetting02", 2, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "HFE_DevSetting03", 3, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "HFE_DevSetting04", 4, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "HFE_DevSetting05", 5, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "HFE_DevSetting06", 6, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "HFE_DevSetting07", 7, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "HFE_DevSetting08", 8, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "HFE_DevSetting09", 9, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "HFE_DevSetting10", 10, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "HFE_DevSetting11", 11, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "HFE_DevSetting12", 12, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "HFE_DevSetting13", 13, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "HFE_DevSetting14", 14, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "HFE_DevSetting15", 15, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "HFE_DevSetting16", 16, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "HFE_DevSetting17", 17, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "HFE_DevSetting18", 18, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "HFE_DevSetting19", 19, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{145, "HFE_DevSetting20", 20, 0, OPTION_ICON_DEFAULT, 0, u""}, {}}}
const OptionEntry145 k025[21] = ROWS_025;
OptionEntry145 g025[21] = ROWS_025;
#undef ROWS_025
// HFE_PagetoPrint
#define ROWS_026 {\
    {144, "HFE_AllPages", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "HFE_1stPageOnly", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k026[3] = ROWS_026;
OptionEntry g026[3] = ROWS_026;
#undef ROWS_026
// HFE_TextColor
#define ROWS_027 {\
    {144, "HFE_Black", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "HFE_Red", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "HFE_Green", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "HFE_Blue", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "HFE_Yellow", 5, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "HFE_Magenta", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "HFE_Cyan", 7, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k027[8] = ROWS_027;
OptionEntry g027[8] = ROWS_027;
#undef ROWS_027
// HFE_HeaderPosition
#define ROWS_028 {\
    {144, "HFE_HeaderLeft", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "HFE_HeaderCenter", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "HFE_HeaderRight", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k028[4] = ROWS_028;
OptionEntry g028[4] = ROWS_028;
#undef ROWS_028
// HFE_FooterPosition
#define ROWS_029 {\
    {144, "HFE_FooterLeft", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "HFE_FooterCenter", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "HFE_FooterRight", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k029[4] = ROWS_029;
OptionEntry g029[4] = ROWS_029;
#undef ROWS_029
// Ovl_Pages
#define ROWS_030 {\
    {144, "Ovl_AllPage", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Ovl_FirstPage", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Ovl_EvenPage", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Ovl_OddPage", 5, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Ovl_FirstPageOnly", 0, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k030[6] = ROWS_030;
OptionEntry g030[6] = ROWS_030;
#undef ROWS_030
// Ovl_Placement
#define ROWS_031 {\
    {144, "Ovl_Back", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Ovl_Front", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k031[3] = ROWS_031;
OptionEntry g031[3] = ROWS_031;
#undef ROWS_031
// DevOvlSurfaceSelName
#define ROWS_032 {\
    {144, "DevOvlDevSetting01", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting02", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting03", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting04", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting05", 5, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting06", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting07", 7, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting08", 8, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting09", 9, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting10", 10, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting11", 11, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting12", 12, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting13", 13, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting14", 14, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting15", 15, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting16", 16, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting17", 17, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting18", 18, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting19", 19, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting20", 20, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting21", 21, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting22", 22, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting23", 23, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting24", 24, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting25", 25, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting26", 26, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting27", 27, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting28", 28, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting29", 29, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting30", 30, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting31", 31, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting32", 32, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting33", 33, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting34", 34, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting35", 35, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting36", 36, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting37", 37, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting38", 38, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting39", 39, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting40", 40, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting41", 41, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting42", 42, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting43", 43, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting44", 44, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting45", 45, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting46", 46, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting47", 47, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting48", 48, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting49", 49, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting50", 50, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting51", 51, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting52", 52, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting53", 53, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting54", 54, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting55", 55, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting56", 56, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting57", 57, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting58", 58, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting59", 59, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting60", 60, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting61", 61, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting62", 62, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting63", 63, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting64", 64, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting65", 65, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting66", 66, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting67", 67, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting68", 68, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting69", 69, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting70", 70, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting71", 71, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting72", 72, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting73", 73, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting74", 74, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting75", 75, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting76", 76, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting77", 77, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting78", 78, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting79", 79, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting80", 80, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting81", 81, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting82", 82, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting83", 83, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting84", 84, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting85", 85, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting86", 86, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting87", 87, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting88", 88, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting89", 89, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting90", 90, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting91", 91, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting92", 92, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting93", 93, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting94", 94, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting95", 95, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting96", 96, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting97", 97, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting98", 98, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting99", 99, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting100", 100, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k032[101] = ROWS_032;
OptionEntry g032[101] = ROWS_032;
#undef ROWS_032
// DevOvlSurfaceSelName
#define ROWS_033 {\
    {144, "DevOvlDevSetting01", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting02", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting03", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting04", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting05", 5, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting06", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting07", 7, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting08", 8, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting09", 9, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting10", 10, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting11", 11, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting12", 12, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting13", 13, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting14", 14, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting15", 15, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting16", 16, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting17", 17, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting18", 18, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting19", 19, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting20", 20, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting21", 21, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting22", 22, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting23", 23, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting24", 24, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting25", 25, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting26", 26, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting27", 27, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting28", 28, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting29", 29, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting30", 30, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting31", 31, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting32", 32, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting33", 33, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting34", 34, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting35", 35, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting36", 36, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting37", 37, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting38", 38, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting39", 39, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting40", 40, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting41", 41, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting42", 42, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting43", 43, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting44", 44, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting45", 45, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting46", 46, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting47", 47, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting48", 48, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting49", 49, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting50", 50, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting51", 51, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting52", 52, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting53", 53, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting54", 54, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting55", 55, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting56", 56, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting57", 57, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting58", 58, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting59", 59, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting60", 60, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting61", 61, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting62", 62, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting63", 63, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting64", 64, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting65", 65, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting66", 66, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting67", 67, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting68", 68, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting69", 69, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting70", 70, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting71", 71, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting72", 72, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting73", 73, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting74", 74, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting75", 75, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting76", 76, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting77", 77, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting78", 78, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting79", 79, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting80", 80, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting81", 81, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting82", 82, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting83", 83, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting84", 84, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting85", 85, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting86", 86, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting87", 87, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting88", 88, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting89", 89, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting90", 90, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting91", 91, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting92", 92, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting93", 93, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting94", 94, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting95", 95, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting96", 96, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting97", 97, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting98", 98, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting99", 99, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlDevSetting100", 100, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k033[101] = ROWS_033;
OptionEntry g033[101] = ROWS_033;
#undef ROWS_033
// DevOvlSurfaceSelColor
#define ROWS_034 {\
    {144, "DevOvlSurfaceDevSetting", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlSurfaceFull", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlSurfaceBlack", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlSurfaceRed", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlSurfaceGreen", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlSurfaceBlue", 5, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlSurfaceYellow", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlSurfaceMagenta", 7, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlSurfaceCyan", 8, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k034[10] = ROWS_034;
OptionEntry g034[10] = ROWS_034;
#undef ROWS_034
// DevOvlSurfaceSelPlacement
#define ROWS_035 {\
    {144, "DevOvlSurfacePlacement", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlSurfaceBack", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlSurfaceFront", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k035[4] = ROWS_035;
OptionEntry g035[4] = ROWS_035;
#undef ROWS_035
// DevOvlBackSelColor
#define ROWS_036 {\
    {144, "DevOvlBackDevSetting", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlBackFull", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlBackBlack", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlBackRed", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlBackGreen", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlBackBlue", 5, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlBackYellow", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlBackMagenta", 7, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlBackCyan", 8, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k036[10] = ROWS_036;
OptionEntry g036[10] = ROWS_036;
#undef ROWS_036
// DevOvlBackSelPlacement
#define ROWS_037 {\
    {144, "DevOvlBackPlacement", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlBackBack", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlBackFront", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k037[4] = ROWS_037;
OptionEntry g037[4] = ROWS_037;
#undef ROWS_037
// DevOvlPages
#define ROWS_038 {\
    {144, "DevOvlAllPage", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DevOvlFirstPage", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k038[3] = ROWS_038;
OptionEntry g038[3] = ROWS_038;
#undef ROWS_038
// WM_Style
#define ROWS_039 {\
    {144, "WM_Style_R", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "WM_Style_I", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "WM_Style_B", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "WM_Style_BI", 4, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k039[5] = ROWS_039;
OptionEntry g039[5] = ROWS_039;
#undef ROWS_039
// WM_Color
#define ROWS_040 {\
    {144, "WM_Red", 255, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "WM_Yellow", 65535, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "WM_Blue", 16711680, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "WM_Green", 65280, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "WM_Magenta", 16711935, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "WM_Cyan", 16776960, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "WM_Black", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "WM_ColorSetting", -1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k040[9] = ROWS_040;
OptionEntry g040[9] = ROWS_040;
#undef ROWS_040
// WM_Box
#define ROWS_041 {\
    {144, "WM_NoBox", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "WM_Circle", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "WM_Square", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k041[4] = ROWS_041;
OptionEntry g041[4] = ROWS_041;
#undef ROWS_041
// HF_Type
#define ROWS_042 {\
    {144, "Type_Stamp", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Type_WM", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k042[3] = ROWS_042;
OptionEntry g042[3] = ROWS_042;
#undef ROWS_042
// HF_PagetoPrint
#define ROWS_043 {\
    {144, "NumAllPages", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "1stPageOnly", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k043[3] = ROWS_043;
OptionEntry g043[3] = ROWS_043;
#undef ROWS_043
// HF_Color
#define ROWS_044 {\
    {144, "NumberingColor_Black", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "NumberingColor_Red", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "NumberingColor_Blue", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k044[4] = ROWS_044;
OptionEntry g044[4] = ROWS_044;
#undef ROWS_044
// HF_DatePagetoPrint
#define ROWS_045 {\
    {144, "DateAllPages", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DateFCoverOnly", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k045[3] = ROWS_045;
OptionEntry g045[3] = ROWS_045;
#undef ROWS_045
// HF_PrintPage
#define ROWS_046 {\
    {144, "PageAllPages", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PageNotFCover", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PageNotFBCover", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k046[4] = ROWS_046;
OptionEntry g046[4] = ROWS_046;
#undef ROWS_046
// NME_Type
#define ROWS_047 {\
    {144, "NME_Type_Stamp", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "NME_Type_WM", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k047[3] = ROWS_047;
OptionEntry g047[3] = ROWS_047;
#undef ROWS_047
// NME_PagetoPrint
#define ROWS_048 {\
    {144, "NME_PTP_AllPages", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "NME_PTP_1stPageOnly", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k048[3] = ROWS_048;
OptionEntry g048[3] = ROWS_048;
#undef ROWS_048
// NME_Color
#define ROWS_049 {\
    {144, "NME_Color_Black", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "NME_Color_Red", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "NME_Color_Blue", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k049[4] = ROWS_049;
OptionEntry g049[4] = ROWS_049;
#undef ROWS_049
// CP_FixedStamp
#define ROWS_050 {\
    {144, "FixedDuplication", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "FixedCopy", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "FixedInvalidity", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "FixedSecret", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "FixedConfidential", 5, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "FixedDraft", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "FixedTopSecret", 7, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "FixedAttention", 8, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k050[9] = ROWS_050;
OptionEntry g050[9] = ROWS_050;
#undef ROWS_050
// CP_RecordStamp
#define ROWS_051 {\
    {144, "RecordStamp_101", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "RecordStamp_102", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "RecordStamp_103", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "RecordStamp_104", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "RecordStamp_105", 5, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "RecordStamp_106", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "RecordStamp_107", 7, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "RecordStamp_108", 8, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k051[9] = ROWS_051;
OptionEntry g051[9] = ROWS_051;
#undef ROWS_051
// CP_Date
#define ROWS_052 {\
    {144, "DateYYMMDD", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DateMDDYYYY", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DateMMDDYY", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DateDDMYYYY", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DateDDMMYY", 4, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k052[6] = ROWS_052;
OptionEntry g052[6] = ROWS_052;
#undef ROWS_052
// CP_Time
#define ROWS_053 {\
    {144, "TimeNone", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TimeHMMI", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TimeHHMM", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k053[4] = ROWS_053;
OptionEntry g053[4] = ROWS_053;
#undef ROWS_053
// CP_Color
#define ROWS_054 {\
    {144, "ProtectBlack", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "ProtectMagenta", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "ProtectCyan", 7, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k054[4] = ROWS_054;
OptionEntry g054[4] = ROWS_054;
#undef ROWS_054
// CP_Pattern
#define ROWS_055 {\
    {144, "PatternFloat", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PatternWhiteOut", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k055[3] = ROWS_055;
OptionEntry g055[3] = ROWS_055;
#undef ROWS_055
// CP_PatternSize
#define ROWS_056 {\
    {144, "PatternSizeS", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PatternSizeN", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PatternSizeL", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k056[4] = ROWS_056;
OptionEntry g056[4] = ROWS_056;
#undef ROWS_056
// CP_PatternOverWrite
#define ROWS_057 {\
    {144, "PatternOW_ON", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PatternOW_OFF", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k057[3] = ROWS_057;
OptionEntry g057[3] = ROWS_057;
#undef ROWS_057
// CP_Angle
#define ROWS_058 {\
    {144, "AngleP45", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Angle0", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "AngleM45", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k058[4] = ROWS_058;
OptionEntry g058[4] = ROWS_058;
#undef ROWS_058
// DateFormat
#define ROWS_059 {\
    {144, "DateFormat_YYMMDD", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DateFormat_DDMYYYY", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DateFormat_MDDYYYY", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DateFormat_DDMMYY", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DateFormat_MMDDYY", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k059[6] = ROWS_059;
OptionEntry g059[6] = ROWS_059;
#undef ROWS_059
// TimeFormat
#define ROWS_060 {\
    {144, "TimeFormat_HMMI", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "TimeFormat_HHMM", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k060[3] = ROWS_060;
OptionEntry g060[3] = ROWS_060;
#undef ROWS_060
// DPE_DateTimePagetoPrint
#define ROWS_061 {\
    {144, "DPE_DateTimeAllPages", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_DateTime1stPageOnly", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k061[3] = ROWS_061;
OptionEntry g061[3] = ROWS_061;
#undef ROWS_061
// DPE_DateTimeColor
#define ROWS_062 {\
    {144, "DPE_DateTimeBlack", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_DateTimeRed", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_DateTimeGreen", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_DateTimeBlue", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_DateTimeYellow", 5, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_DateTimeMagenta", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_DateTimeCyan", 7, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k062[8] = ROWS_062;
OptionEntry g062[8] = ROWS_062;
#undef ROWS_062
// DPE_DateTimePosition
#define ROWS_063 {\
    {144, "DPE_DateTimeTopLeft", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_DateTimeTop", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_DateTimeTopRight", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_DateTimeLeft", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_DateTimeCenter", 5, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_DateTimeRight", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_DateTimeBottomLeft", 7, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_DateTimeBottom", 8, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_DateTimeBottomRight", 9, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k063[10] = ROWS_063;
OptionEntry g063[10] = ROWS_063;
#undef ROWS_063
// DPE_PageNumPrintCover
#define ROWS_064 {\
    {144, "DPE_PageNumPrintFBCover", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PageNumPrintBCover", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k064[3] = ROWS_064;
OptionEntry g064[3] = ROWS_064;
#undef ROWS_064
// DPE_PageNumSkipPages
#define ROWS_065 {\
    {144, "DPE_PageNumSkipNoPages", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PageNumSkip1st", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PageNumSkip1stLast", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k065[4] = ROWS_065;
OptionEntry g065[4] = ROWS_065;
#undef ROWS_065
// DPE_PageNumColor
#define ROWS_066 {\
    {144, "DPE_PageNumBlack", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PageNumRed", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PageNumGreen", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PageNumBlue", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PageNumYellow", 5, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PageNumMagenta", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PageNumCyan", 7, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k066[8] = ROWS_066;
OptionEntry g066[8] = ROWS_066;
#undef ROWS_066
// DPE_PageNumPosition
#define ROWS_067 {\
    {144, "DPE_PageNumTopLeft", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PageNumTop", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PageNumTopRight", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PageNumLeft", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PageNumCenter", 5, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PageNumRight", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PageNumBottomLeft", 7, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PageNumBottom", 8, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PageNumBottomRight", 9, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k067[10] = ROWS_067;
OptionEntry g067[10] = ROWS_067;
#undef ROWS_067
// DPE_PN_PageNumFormat
#define ROWS_068 {\
    {144, "DPE_PN_PageNum_Pn", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PN_PageNum_n_n", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PN_PageNum_n", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PN_PageNum_-n-", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_PN_PageNum_n-n", 4, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k068[6] = ROWS_068;
OptionEntry g068[6] = ROWS_068;
#undef ROWS_068
// DPE_NumberingDensity
#define ROWS_069 {\
    {144, "DPE_NumDensityg_Dark", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_NumDensity_Normal", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_NumDensity_Light", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k069[4] = ROWS_069;
OptionEntry g069[4] = ROWS_069;
#undef ROWS_069
// DPE_NumberingTextSize
#define ROWS_070 {\
    {144, "DPE_NumberingTextSizeL", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_NumberingTextSizeN", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "DPE_NumberingTextSizeS", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k070[4] = ROWS_070;
OptionEntry g070[4] = ROWS_070;
#undef ROWS_070
// CPDE_String CPE_StringTYPE3_op CPE_String
#define ROWS_071 {\
    {{146, "CPE_InvalidCopy", 1, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "CPE_COPY", 2, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "CPE_Invalid", 3, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "CPE_InternalUse", 4, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "CPE_Confidential", 5, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "CPE_DRAFT", 6, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "CPE_TopSecret", 7, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "CPE_IllegalCopy", 8, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "CPE_MachineSetting1", 1, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CPE_MachineSetting2", 2, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CPE_MachineSetting3", 3, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CPE_MachineSetting4", 4, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CPE_MachineSetting5", 5, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CPE_MachineSetting6", 6, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CPE_MachineSetting7", 7, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CPE_MachineSetting8", 8, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}}}
const OptionEntry146 k071[17] = ROWS_071;
OptionEntry146 g071[17] = ROWS_071;
const OptionEntry146 v071[17] = {
    {{146, "CPDE_String1", 1, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CPDE_String2", 2, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CPDE_String3", 3, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CPDE_String4", 4, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CPDE_String5", 5, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CPDE_String6", 6, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CPDE_String7", 7, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CPDE_String8", 8, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CPDE_Custom", 100, 0, OPTION_ICON_DEFAULT, 0, u""}, {}}};
#undef ROWS_071
// CPDE_TextSize CPE_TextSize
#define ROWS_072 {\
    {144, "CPE_TextSize_Small", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CPE_TextSize_Normal", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CPE_TextSize_Large", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k072[4] = ROWS_072;
OptionEntry g072[4] = ROWS_072;
const OptionEntry v072[4] = {
    {144, "CPDE_TextSize_Small", 0, 0, OPTION_ICON_DEFAULT, 0, u""},
    {144, "CPDE_TextSize_Normal", 1, 0, OPTION_ICON_DEFAULT, 0, u""},
    {144, "CPDE_TextSize_Large", 3, 0, OPTION_ICON_DEFAULT, 0, u""}};
#undef ROWS_072
// CPDE_TextAngle CPE_TextAngle
#define ROWS_073 {\
    {144, "CPE_TextAngle_P45", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CPE_TextAngle_0", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CPE_TextAngle_M45", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k073[4] = ROWS_073;
OptionEntry g073[4] = ROWS_073;
const OptionEntry v073[4] = {
    {144, "CPDE_TextAngle_P45", 0, 0, OPTION_ICON_DEFAULT, 0, u""},
    {144, "CPDE_TextAngle_0", 1, 0, OPTION_ICON_DEFAULT, 0, u""},
    {144, "CPDE_TextAngle_M45", 2, 0, OPTION_ICON_DEFAULT, 0, u""}};
#undef ROWS_073
// CPDE_Effect CPE_CP_Effect
#define ROWS_074 {\
    {144, "CPE_CP_EmbossText", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CPE_CP_EmbossBackground", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k074[3] = ROWS_074;
OptionEntry g074[3] = ROWS_074;
const OptionEntry v074[3] = {
    {144, "CPDE_EmbossText", 0, 0, OPTION_ICON_DEFAULT, 0, u""},
    {144, "CPDE_EmbossBackground", 1, 0, OPTION_ICON_DEFAULT, 0, u""}};
#undef ROWS_074
// CPDE_Placement CPE_CP_Placement
#define ROWS_075 {\
    {144, "CPE_CP_Front", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CPE_CP_Back", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k075[3] = ROWS_075;
OptionEntry g075[3] = ROWS_075;
const OptionEntry v075[3] = {
    {144, "CPDE_Front", 0, 0, OPTION_ICON_DEFAULT, 0, u""},
    {144, "CPDE_Back", 1, 0, OPTION_ICON_DEFAULT, 0, u""}};
#undef ROWS_075
// CPDE_Pattern CPE_CP_Pattern
#define ROWS_076 {\
    {{146, "CPE_CP_Pattern1", 1, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CPE_CP_Pattern2", 2, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CPE_CP_Pattern3", 3, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CPE_CP_Pattern4", 4, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CPE_CP_Pattern5", 5, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CPE_CP_Pattern6", 6, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CPE_CP_Pattern7", 7, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CPE_CP_Pattern8", 8, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}}}
const OptionEntry146 k076[9] = ROWS_076;
OptionEntry146 g076[9] = ROWS_076;
const OptionEntry146 v076[9] = {
    {{146, "CPDE_Pattern1", 1, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CPDE_Pattern2", 2, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CPDE_Pattern3", 3, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CPDE_Pattern4", 4, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CPDE_Pattern5", 5, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CPDE_Pattern6", 6, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CPDE_Pattern7", 7, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CPDE_Pattern8", 8, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}}};
#undef ROWS_076
// CPDE_Color CPE_CP_Color
#define ROWS_077 {\
    {144, "CPE_CP_Black", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CPE_CP_Magenta", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CPE_CP_Cyan", 7, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k077[4] = ROWS_077;
OptionEntry g077[4] = ROWS_077;
const OptionEntry v077[4] = {
    {144, "CPDE_Black", 1, 0, OPTION_ICON_DEFAULT, 0, u""},
    {144, "CPDE_Magenta", 6, 0, OPTION_ICON_DEFAULT, 0, u""},
    {144, "CPDE_Cyan", 7, 0, OPTION_ICON_DEFAULT, 0, u""}};
#undef ROWS_077
// CSE_String
#define ROWS_078 {\
    {{146, "CSE_InvalidCopy", 1, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "CSE_COPY", 2, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "CSE_Invalid", 3, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "CSE_InternalUse", 4, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "CSE_Confidential", 5, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "CSE_DRAFT", 6, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "CSE_TopSecret", 7, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "CSE_IllegalCopy", 8, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "CSE_MachineSetting1", 101, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CSE_MachineSetting2", 102, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CSE_MachineSetting3", 103, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CSE_MachineSetting4", 104, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CSE_MachineSetting5", 105, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CSE_MachineSetting6", 106, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CSE_MachineSetting7", 107, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CSE_MachineSetting8", 108, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}}}
const OptionEntry146 k078[17] = ROWS_078;
OptionEntry146 g078[17] = ROWS_078;
#undef ROWS_078
// CPE_SS_Placement
#define ROWS_079 {\
    {144, "CPE_SS_Front", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CPE_SS_Back", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k079[3] = ROWS_079;
OptionEntry g079[3] = ROWS_079;
#undef ROWS_079
// CPE_SS_Color
#define ROWS_080 {\
    {144, "CPE_SS_Black", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CPE_SS_Magenta", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CPE_SS_Cyan", 7, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k080[4] = ROWS_080;
OptionEntry g080[4] = ROWS_080;
#undef ROWS_080
// CopyProtect_op
#define ROWS_081 {\
    {144, "CP_Tessaline", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CP_PasswordCopy", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CP_CopyProtect", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CP_RepeatableStamp", 4, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k081[5] = ROWS_081;
OptionEntry g081[5] = ROWS_081;
#undef ROWS_081
// CSE_TextSize
#define ROWS_082 {\
    {144, "CSE_TextSize_Small", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CSE_TextSize_Normal", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CSE_TextSize_Large", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k082[4] = ROWS_082;
OptionEntry g082[4] = ROWS_082;
#undef ROWS_082
// CSE_TextAngle
#define ROWS_083 {\
    {144, "CSE_TextAngle_P45", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CSE_TextAngle_0", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CSE_TextAngle_M45", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k083[4] = ROWS_083;
OptionEntry g083[4] = ROWS_083;
#undef ROWS_083
// CSE_CP_Color
#define ROWS_084 {\
    {144, "CSE_CP_Black", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CSE_CP_Magenta", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CSE_CP_Cyan", 7, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k084[4] = ROWS_084;
OptionEntry g084[4] = ROWS_084;
#undef ROWS_084
// CSE_CP_Placement
#define ROWS_085 {\
    {144, "CSE_CP_Front", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CSE_CP_Back", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k085[3] = ROWS_085;
OptionEntry g085[3] = ROWS_085;
#undef ROWS_085
// CSE_CP_Pattern
#define ROWS_086 {\
    {{146, "CSE_CP_Pattern1", 1, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CSE_CP_Pattern2", 2, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CSE_CP_Pattern3", 3, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CSE_CP_Pattern4", 4, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CSE_CP_Pattern5", 5, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CSE_CP_Pattern6", 6, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CSE_CP_Pattern7", 7, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},\
    {{146, "CSE_CP_Pattern8", 8, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}}}
const OptionEntry146 k086[9] = ROWS_086;
OptionEntry146 g086[9] = ROWS_086;
#undef ROWS_086
// CSE_CP_Effect
#define ROWS_087 {\
    {144, "CSE_CP_EmbossText", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CSE_CP_EmbossBackground", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k087[3] = ROWS_087;
OptionEntry g087[3] = ROWS_087;
#undef ROWS_087
// The extra bytes of a downloaded profile row: three empty keywords and the downloaded flag.
#define DOWNLOADED_PROFILE_EXTRA {0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0, 1}
// ColAdj_RGBProf
#define ROWS_088 {\
    {{241, "ColAdj_DeviceRGB", 0, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{241, "ColAdj_sRGB", 1, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{241, "ColAdj_AppleRGB", 129, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{241, "ColAdj_AdobeRGB1998", 128, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{241, "ColAdj_ColorMatchRGB", 131, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{241, "ColAdj_BlueAdjust", 141, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{241, "ColAdj_RGBProf_DL01", 256, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_RGBProf_DL02", 257, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_RGBProf_DL03", 258, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_RGBProf_DL04", 259, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_RGBProf_DL05", 260, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_RGBProf_DL06", 261, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_RGBProf_DL07", 262, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_RGBProf_DL08", 263, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_RGBProf_DL09", 264, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_RGBProf_DL10", 265, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA}}
const OptionEntry241 k088[17] = ROWS_088;
OptionEntry241 g088[17] = ROWS_088;
#undef ROWS_088
// ColAdj_DestinationProf
#define ROWS_089 {\
    {{241, "ColAdj_DestAuto", 0, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{241, "ColAdj_DestProf_DL01", 128, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_DestProf_DL02", 129, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_DestProf_DL03", 130, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_DestProf_DL04", 131, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_DestProf_DL05", 132, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_DestProf_DL06", 133, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_DestProf_DL07", 134, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_DestProf_DL08", 135, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_DestProf_DL09", 136, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_DestProf_DL10", 137, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA}}
const OptionEntry241 k089[12] = ROWS_089;
OptionEntry241 g089[12] = ROWS_089;
#undef ROWS_089
// ColAdj_SimulationProf
#define ROWS_090 {\
    {{241, "ColAdj_Simu_None", 0, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{241, "ColAdj_Simu_SWOP", 1, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{241, "ColAdj_Simu_Euroscale", 2, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{241, "ColAdj_Simu_CommercialPress", 3, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{241, "ColAdj_Simu_TOYO", 4, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{241, "ColAdj_Simu_DIC", 5, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{241, "ColAdj_SimuProf_DL01", 128, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_SimuProf_DL02", 129, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_SimuProf_DL03", 130, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_SimuProf_DL04", 131, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_SimuProf_DL05", 132, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_SimuProf_DL06", 133, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_SimuProf_DL07", 134, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_SimuProf_DL08", 135, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_SimuProf_DL09", 136, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA},\
    {{241, "ColAdj_SimuProf_DL10", 137, 0, OPTION_ICON_DEFAULT, 0, u""}, DOWNLOADED_PROFILE_EXTRA}}
const OptionEntry241 k090[17] = ROWS_090;
OptionEntry241 g090[17] = ROWS_090;
#undef ROWS_090
// ColAdj_Simu_CMYKGray
#define ROWS_091 {\
    {144, "ColAdj_Simu_4Color", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "ColAdj_Simu_BandG", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "ColAdj_Simu_BlackOnly", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k091[4] = ROWS_091;
OptionEntry g091[4] = ROWS_091;
#undef ROWS_091
// ColAdj_EachObject
#define ROWS_092 {\
    {144, "CM_ObjectText", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CM_ObjectPhoto", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CM_ObjectFigure", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k092[4] = ROWS_092;
OptionEntry g092[4] = ROWS_092;
#undef ROWS_092
// ColAdj_ColorMatchType
#define ROWS_093 {\
    {144, "CM_TypeAuto", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CM_TypeVivid", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CM_TypePhoto", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "CM_TypeColor", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k093[5] = ROWS_093;
OptionEntry g093[5] = ROWS_093;
#undef ROWS_093
// ColAdj_Screen
#define ROWS_094 {\
    {144, "OT_ScreenAuto", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "OT_ScreenGrad", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "OT_ScreenReso", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "OT_ScreenHiReso", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k094[5] = ROWS_094;
OptionEntry g094[5] = ROWS_094;
#undef ROWS_094
// ColAdj_Smoothing
#define ROWS_095 {\
    {144, "OT_SmoothAuto", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "OT_Smooth_OFF", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "OT_SmoothDark", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "OT_SmoothMedium", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "OT_SmoothLight", 4, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k095[6] = ROWS_095;
OptionEntry g095[6] = ROWS_095;
#undef ROWS_095
// ColAdj_MatchBalance
#define ROWS_096 {\
    {144, "Each_MB_Auto", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Each_MB_Text", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Each_MB_Photo", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k096[4] = ROWS_096;
OptionEntry g096[4] = ROWS_096;
#undef ROWS_096
// ColAdj_ScreenSmooth
#define ROWS_097 {\
    {144, "Each_SS_Auto", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Each_SS_Text", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Each_SS_Photo", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k097[4] = ROWS_097;
OptionEntry g097[4] = ROWS_097;
#undef ROWS_097
// TwoColors
#define ROWS_098 {\
    {144, "BlackRed", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "BlackGreen", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "BlackBlue", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "BlackCyan", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "BlackMagenta", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "BlackYellow", 5, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k098[7] = ROWS_098;
OptionEntry g098[7] = ROWS_098;
#undef ROWS_098
// TwoColors
#define ROWS_099 {\
    {144, "BlackCNRed", 6, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k099[2] = ROWS_099;
OptionEntry g099[2] = ROWS_099;
#undef ROWS_099
// Pattern
#define ROWS_100 {\
    {144, "Pattern_Fine", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Pattern_Coarse", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k100[3] = ROWS_100;
OptionEntry g100[3] = ROWS_100;
#undef ROWS_100
// EdgeType_op
#define ROWS_101 {\
    {144, "EdgeB", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "EdgeC", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "EdgeD", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k101[4] = ROWS_101;
OptionEntry g101[4] = ROWS_101;
#undef ROWS_101
// ImageCompression
#define ROWS_102 {\
    {144, "Comp_DeltaRow", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Comp_JPEG", 4, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k102[3] = ROWS_102;
OptionEntry g102[3] = ROWS_102;
#undef ROWS_102
// FontDownload
#define ROWS_103 {\
    {144, "FontDownloadAuto", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "OutlineDownload", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "BitmapDownload", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "NativeTTDownload", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k103[5] = ROWS_103;
OptionEntry g103[5] = ROWS_103;
#undef ROWS_103
// TrailMark
#define ROWS_104 {\
    {144, "WebConsole", 0, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k104[2] = ROWS_104;
OptionEntry g104[2] = ROWS_104;
#undef ROWS_104
// Overlay_Switch
#define ROWS_105 {\
    {144, "Ovl_Nosetting", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Ovl_Host_CreateShare", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Ovl_Host_Create", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Ovl_Host_Print", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Ovl_Device_Print", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k105[6] = ROWS_105;
OptionEntry g105[6] = ROWS_105;
#undef ROWS_105
// ChkBlankRatio_op
#define ROWS_106 {\
    {144, "ChkBlankRatio_75", 75, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "ChkBlankRatio_50", 50, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k106[3] = ROWS_106;
OptionEntry g106[3] = ROWS_106;
#undef ROWS_106
// PrintWithBlack_op
#define ROWS_107 {\
    {144, "PrnBk_Text", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PrnBk_TextAndGraphics", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "PrnBk_All", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k107[4] = ROWS_107;
OptionEntry g107[4] = ROWS_107;
#undef ROWS_107
// BlackOverPrint_op
#define ROWS_108 {\
    {144, "BlackOverPrintText", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "BlackOverPrintTextAndGraphics", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k108[3] = ROWS_108;
OptionEntry g108[3] = ROWS_108;
#undef ROWS_108
// ColAdj_PureBlack
#define ROWS_109 {\
    {144, "OT_Auto", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "OT_PureBlack_OFF", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "OT_PureBlack_ON", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k109[4] = ROWS_109;
OptionEntry g109[4] = ROWS_109;
#undef ROWS_109
// SimulationProf
#define ROWS_110 {\
    {144, "Simu_None", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Simu_SWOP", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Simu_Euroscale", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Simu_CommercialPress", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Simu_TOYO", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Simu_DIC", 5, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Simu_JapanColor", 6, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k110[8] = ROWS_110;
OptionEntry g110[8] = ROWS_110;
#undef ROWS_110
// DestinationProf
#define ROWS_111 {\
    {144, "Dest_Auto", 0, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k111[2] = ROWS_111;
OptionEntry g111[2] = ROWS_111;
#undef ROWS_111
// Simu_CMYKGray
#define ROWS_112 {\
    {144, "Simu_4Color", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Simu_BandG", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Simu_BlackOnly", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k112[4] = ROWS_112;
OptionEntry g112[4] = ROWS_112;
#undef ROWS_112
// ColorSetting
#define ROWS_113 {\
    {144, "Color_Auto", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Color_Doc", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Color_Photo", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Color_Presen", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Color_DTP", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Color_Web", 5, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Color_CAD", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Color_ICM", 7, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Color_Custom", 8, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k113[10] = ROWS_113;
OptionEntry g113[10] = ROWS_113;
#undef ROWS_113
// RGBProf
#define ROWS_114 {\
    {144, "DeviceRGB", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "sRGB", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k114[4] = ROWS_114;
OptionEntry g114[4] = ROWS_114;
#undef ROWS_114
// Text_RGBProf
#define ROWS_115 {\
    {144, "Text_DeviceRGB", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_sRGB", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_RGBProf_SameAs", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k115[4] = ROWS_115;
OptionEntry g115[4] = ROWS_115;
#undef ROWS_115
// Img_RGBProf
#define ROWS_116 {\
    {144, "Img_DeviceRGB", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_sRGB", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_RGBProf_SameAs", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k116[4] = ROWS_116;
OptionEntry g116[4] = ROWS_116;
#undef ROWS_116
// Graph_RGBProf
#define ROWS_117 {\
    {144, "Graph_DeviceRGB", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_sRGB", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_RGBProf_SameAs", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k117[4] = ROWS_117;
OptionEntry g117[4] = ROWS_117;
#undef ROWS_117
// Text_RGBProf
#define ROWS_118 {\
    {144, "Text_DeviceRGB", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_sRGB", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_AdobeRGB1998", 128, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_AppleRGB", 129, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_CIERGB", 130, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_ColorMatchRGB", 131, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_NTSC1953", 132, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_PAL", 133, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_SMPTE_C", 134, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_sRGB_MS", 135, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_WideGamutRGB", 136, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_SMPTE_240M", 137, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_EFIRGB", 138, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_sRGB_Standard", 139, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_ProPhotoRGB", 140, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_BlueAdjust", 141, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_RGBProf_SameAs", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k118[18] = ROWS_118;
OptionEntry g118[18] = ROWS_118;
#undef ROWS_118
// Text_RGBColorMatch
#define ROWS_119 {\
    {144, "Text_Vivid", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_Photographic", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_Proof", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_Match", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_RGBColorMatch_SameAs", 4, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k119[6] = ROWS_119;
OptionEntry g119[6] = ROWS_119;
#undef ROWS_119
// Text_RGBGray
#define ROWS_120 {\
    {144, "Text_4Color", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_BandG", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_BlackOnly", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_RGBGray_SameAs", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k120[5] = ROWS_120;
OptionEntry g120[5] = ROWS_120;
#undef ROWS_120
// Text_Halftone
#define ROWS_121 {\
    {144, "Text_UltraDetail", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_Detail", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_Smooth", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_Halftone_SameAs", 5, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k121[5] = ROWS_121;
OptionEntry g121[5] = ROWS_121;
#undef ROWS_121
// Img_RGBProf
#define ROWS_122 {\
    {144, "Img_DeviceRGB", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_sRGB", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_AdobeRGB1998", 128, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_AppleRGB", 129, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_CIERGB", 130, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_ColorMatchRGB", 131, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_NTSC1953", 132, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_PAL", 133, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_SMPTE_C", 134, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_sRGB_MS", 135, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_WideGamutRGB", 136, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_SMPTE_240M", 137, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_EFIRGB", 138, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_sRGB_Standard", 139, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_ProPhotoRGB", 140, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_BlueAdjust", 141, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_RGBProf_SameAs", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k122[18] = ROWS_122;
OptionEntry g122[18] = ROWS_122;
#undef ROWS_122
// Img_RGBColorMatch
#define ROWS_123 {\
    {144, "Img_Vivid", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_Photographic", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_Proof", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_Match", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_RGBColorMatch_SameAs", 4, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k123[6] = ROWS_123;
OptionEntry g123[6] = ROWS_123;
#undef ROWS_123
// Img_RGBGray
#define ROWS_124 {\
    {144, "Img_4Color", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_BandG", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_BlackOnly", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_RGBGray_SameAs", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k124[5] = ROWS_124;
OptionEntry g124[5] = ROWS_124;
#undef ROWS_124
// Img_Halftone
#define ROWS_125 {\
    {144, "Img_UltraDetail", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_Detail", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_Smooth", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_Halftone_SameAs", 5, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k125[5] = ROWS_125;
OptionEntry g125[5] = ROWS_125;
#undef ROWS_125
// Graph_RGBProf
#define ROWS_126 {\
    {144, "Graph_DeviceRGB", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_sRGB", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_AdobeRGB1998", 128, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_AppleRGB", 129, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_CIERGB", 130, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_ColorMatchRGB", 131, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_NTSC1953", 132, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_PAL", 133, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_SMPTE_C", 134, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_sRGB_MS", 135, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_WideGamutRGB", 136, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_SMPTE_240M", 137, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_EFIRGB", 138, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_sRGB_Standard", 139, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_ProPhotoRGB", 140, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_BlueAdjust", 141, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_RGBProf_SameAs", 2, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k126[18] = ROWS_126;
OptionEntry g126[18] = ROWS_126;
#undef ROWS_126
// Graph_RGBColorMatch
#define ROWS_127 {\
    {144, "Graph_Vivid", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_Photographic", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_Proof", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_Match", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_RGBColorMatch_SameAs", 4, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k127[6] = ROWS_127;
OptionEntry g127[6] = ROWS_127;
#undef ROWS_127
// Graph_RGBGray
#define ROWS_128 {\
    {144, "Graph_4Color", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_BandG", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_BlackOnly", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_RGBGray_SameAs", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k128[5] = ROWS_128;
OptionEntry g128[5] = ROWS_128;
#undef ROWS_128
// Graph_Halftone
#define ROWS_129 {\
    {144, "Graph_HalftoneText", 3, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_HalftoneImage", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_UltraDetail", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_Detail", 1, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_Smooth", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_Halftone_SameAs", 5, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k129[7] = ROWS_129;
OptionEntry g129[7] = ROWS_129;
#undef ROWS_129
// Text_Destination
#define ROWS_130 {\
    {144, "Text_DestAuto", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Text_Destination_SameAs", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k130[3] = ROWS_130;
OptionEntry g130[3] = ROWS_130;
#undef ROWS_130
// Img_Destination
#define ROWS_131 {\
    {144, "Img_DestAuto", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Img_Destination_SameAs", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k131[3] = ROWS_131;
OptionEntry g131[3] = ROWS_131;
#undef ROWS_131
// Graph_Destination
#define ROWS_132 {\
    {144, "Graph_DestAuto", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "Graph_Destination_SameAs", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k132[3] = ROWS_132;
OptionEntry g132[3] = ROWS_132;
#undef ROWS_132
// Copies of the N-up table that the start-up pass refreshes from it row by row: the first from
// its first row on, the second and third from its second row on.
// Nup, first copy
#define ROWS_133 {\
    {{146, "2up", 1, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "4up", 2, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "6up", 3, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "9up", 4, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "16up", 5, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "2x2", 7, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "3x3", 8, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "4x4", 9, 0, OPTION_ICON_DEFAULT, 0, u""}, {}}}
const OptionEntry146 k133[9] = ROWS_133;
OptionEntry146 g133[9] = ROWS_133;
#undef ROWS_133
// Nup, second copy
#define ROWS_134 {\
    {{146, "4up", 2, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "6up", 3, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "9up", 4, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "16up", 5, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "2x2", 7, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "3x3", 8, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "4x4", 9, 0, OPTION_ICON_DEFAULT, 0, u""}, {}}}
const OptionEntry146 k134[8] = ROWS_134;
OptionEntry146 g134[8] = ROWS_134;
#undef ROWS_134
// Nup, third copy
#define ROWS_135 {\
    {{146, "4up", 2, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "6up", 3, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "9up", 4, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "16up", 5, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "2x2", 7, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "3x3", 8, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},\
    {{146, "4x4", 9, 0, OPTION_ICON_DEFAULT, 0, u""}, {}}}
const OptionEntry146 k135[8] = ROWS_135;
OptionEntry146 g135[8] = ROWS_135;
#undef ROWS_135
// The page orders of the three N-up groups (two pages on a portrait sheet, on a landscape sheet,
// four or more pages); their names come from the NupStyle rows of the same keyword.
// N-up order, group 0
#define ROWS_136 {\
    {144, "LeftToRight", 0, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "RightToLeft", 1, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k136[3] = ROWS_136;
OptionEntry g136[3] = ROWS_136;
#undef ROWS_136
// N-up order, group 1
#define ROWS_137 {\
    {144, "TopToBottom", 2, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "BottomToTop", 3, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k137[3] = ROWS_137;
OptionEntry g137[3] = ROWS_137;
#undef ROWS_137
// N-up order, group 2
#define ROWS_138 {\
    {144, "UpperLeft_Rows", 4, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "UpperLeft_Colum", 5, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "UpperRight_Rows", 6, 0, OPTION_ICON_DEFAULT, 0, u""},\
    {144, "UpperRight_Colum", 7, 0, OPTION_ICON_DEFAULT, 0, u""}}
const OptionEntry k138[5] = ROWS_138;
OptionEntry g138[5] = ROWS_138;
#undef ROWS_138
// The columns of the per-page lists: the value is the column's list kind, the pointer its option
// list (the capability record's lists of kinds 1, 2 and 3 are attached by the start-up pass).
#define ROWS_139 {\
    {{152, "PerPageListPrintType", 1, 0, OPTION_ICON_DEFAULT, 0, u""}, nullptr},\
    {{152, "PerPageListTabPaper", 6, 0, OPTION_ICON_DEFAULT, 0, u""}, g018},\
    {{152, "PerPageListPaperSrc", 2, 0, OPTION_ICON_DEFAULT, 0, u""}, nullptr},\
    {{152, "PerPageListStaple", 3, 0, OPTION_ICON_DEFAULT, 0, u""}, nullptr},\
    {{152, "PerPageListStapleEnd", 4, 0, OPTION_ICON_DEFAULT, 0, u""}, g016},\
    {{152, "PerPageListHolePunch", 5, 0, OPTION_ICON_DEFAULT, 0, u""}, g017},\
    {{152, "PerPageListCaption", 8, 0, OPTION_ICON_DEFAULT, 0, u""}, g020},\
    {{152, "PPSListInsertPage", 9, 0, OPTION_ICON_DEFAULT, 0, u""}, nullptr}}
const PerPageListEntry k139[9] = ROWS_139;
alignas(8) PerPageListEntry g139[9] = ROWS_139;
#undef ROWS_139
// Spare copies the dialogs restore their working tables from: the header/footer device settings
// and the two copy-protect string tables, saved by the start-up pass once they are named.
OptionEntry145 g140[21] = {
    {{145, "HFE_DevSetting01", 1, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{145, "HFE_DevSetting02", 2, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{145, "HFE_DevSetting03", 3, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{145, "HFE_DevSetting04", 4, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{145, "HFE_DevSetting05", 5, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{145, "HFE_DevSetting06", 6, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{145, "HFE_DevSetting07", 7, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{145, "HFE_DevSetting08", 8, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{145, "HFE_DevSetting09", 9, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{145, "HFE_DevSetting10", 10, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{145, "HFE_DevSetting11", 11, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{145, "HFE_DevSetting12", 12, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{145, "HFE_DevSetting13", 13, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{145, "HFE_DevSetting14", 14, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{145, "HFE_DevSetting15", 15, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{145, "HFE_DevSetting16", 16, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{145, "HFE_DevSetting17", 17, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{145, "HFE_DevSetting18", 18, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{145, "HFE_DevSetting19", 19, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{145, "HFE_DevSetting20", 20, 0, OPTION_ICON_DEFAULT, 0, u""}, {}}};
OptionEntry146 g141[17] = {
    {{146, "CPE_InvalidCopy", 1, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CPE_COPY", 2, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CPE_Invalid", 3, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CPE_InternalUse", 4, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CPE_Confidential", 5, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CPE_DRAFT", 6, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CPE_TopSecret", 7, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CPE_IllegalCopy", 8, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CPE_MachineSetting1", 1, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CPE_MachineSetting2", 2, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CPE_MachineSetting3", 3, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CPE_MachineSetting4", 4, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CPE_MachineSetting5", 5, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CPE_MachineSetting6", 6, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CPE_MachineSetting7", 7, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CPE_MachineSetting8", 8, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}}};
OptionEntry146 g142[17] = {
    {{146, "CSE_InvalidCopy", 1, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CSE_COPY", 2, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CSE_Invalid", 3, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CSE_InternalUse", 4, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CSE_Confidential", 5, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CSE_DRAFT", 6, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CSE_TopSecret", 7, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CSE_IllegalCopy", 8, 0, OPTION_ICON_DEFAULT, 0, u""}, {}},
    {{146, "CSE_MachineSetting1", 101, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CSE_MachineSetting2", 102, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CSE_MachineSetting3", 103, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CSE_MachineSetting4", 104, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CSE_MachineSetting5", 105, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CSE_MachineSetting6", 106, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CSE_MachineSetting7", 107, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}},
    {{146, "CSE_MachineSetting8", 108, 0, OPTION_ICON_DEFAULT, 0, u""}, {1, 0}}};
}  // namespace

BuiltInOptionTable g_BuiltInOptionTables[] = {
    {"ServerSetting", 145, 21, 20, g000, k000, nullptr},
    {"InterimSSC", 144, 2, 1, g001, k001, nullptr},
    {"Nup", 146, 9, 8, g002, k002, nullptr},
    {"NupStyle", 144, 9, 8, g003, k003, nullptr},
    {"BindingEdge_MFP", 144, 5, 4, g004, k004, nullptr},
    {"BorderLine", 144, 3, 2, g005, k005, nullptr},
    {"BookletBinding_Port", 144, 3, 2, g006, k006, nullptr},
    {"BookletBinding_Land", 144, 3, 2, g007, k007, nullptr},
    {"PBCoverMode", 144, 5, 4, g008, k008, nullptr},
    {"PBCoverTray", 144, 9, 8, g009, k009, nullptr},
    {"FrontCover", 144, 4, 3, g010, k010, nullptr},
    {"FrontCover", 144, 3, 2, g011, k011, nullptr},
    {"BackCover", 144, 4, 3, g012, k012, nullptr},
    {"BackCover", 144, 3, 2, g013, k013, nullptr},
    {"SeparatePage", 144, 4, 3, g014, k014, nullptr},
    {"PerPageSetting", 144, 11, 10, g015, k015, nullptr},
    {"PerPageListStapleEnd", 144, 3, 2, g016, k016, nullptr},
    {"PerPageListHolePunch", 144, 4, 3, g017, k017, nullptr},
    {"PerPageListTabPaper", 144, 3, 2, g018, k018, nullptr},
    {"TabPaperNumofTab", 144, 15, 14, g019, k019, nullptr},
    {"PerPageTabPosition", 144, 2, 1, g020, k020, nullptr},
    {"TabTextOrientation", 144, 4, 3, g021, k021, nullptr},
    {"TabTextPositionV", 144, 4, 3, g022, k022, nullptr},
    {"TabTextPositionH", 144, 4, 3, g023, k023, nullptr},
    {"TabTextFontStyle", 144, 5, 4, g024, k024, nullptr},
    {"HFE_SelectDevSetting", 145, 21, 20, g025, k025, nullptr},
    {"HFE_PagetoPrint", 144, 3, 2, g026, k026, nullptr},
    {"HFE_TextColor", 144, 8, 7, g027, k027, nullptr},
    {"HFE_HeaderPosition", 144, 4, 3, g028, k028, nullptr},
    {"HFE_FooterPosition", 144, 4, 3, g029, k029, nullptr},
    {"Ovl_Pages", 144, 6, 5, g030, k030, nullptr},
    {"Ovl_Placement", 144, 3, 2, g031, k031, nullptr},
    {"DevOvlSurfaceSelName", 144, 101, 100, g032, k032, nullptr},
    {"DevOvlSurfaceSelName", 144, 101, 100, g033, k033, nullptr},
    {"DevOvlSurfaceSelColor", 144, 10, 9, g034, k034, nullptr},
    {"DevOvlSurfaceSelPlacement", 144, 4, 3, g035, k035, nullptr},
    {"DevOvlBackSelColor", 144, 10, 9, g036, k036, nullptr},
    {"DevOvlBackSelPlacement", 144, 4, 3, g037, k037, nullptr},
    {"DevOvlPages", 144, 3, 2, g038, k038, nullptr},
    {"WM_Style", 144, 5, 4, g039, k039, nullptr},
    {"WM_Color", 144, 9, 8, g040, k040, nullptr},
    {"WM_Box", 144, 4, 3, g041, k041, nullptr},
    {"HF_Type", 144, 3, 2, g042, k042, nullptr},
    {"HF_PagetoPrint", 144, 3, 2, g043, k043, nullptr},
    {"HF_Color", 144, 4, 3, g044, k044, nullptr},
    {"HF_DatePagetoPrint", 144, 3, 2, g045, k045, nullptr},
    {"HF_PrintPage", 144, 4, 3, g046, k046, nullptr},
    {"NME_Type", 144, 3, 2, g047, k047, nullptr},
    {"NME_PagetoPrint", 144, 3, 2, g048, k048, nullptr},
    {"NME_Color", 144, 4, 3, g049, k049, nullptr},
    {"CP_FixedStamp", 144, 9, 8, g050, k050, nullptr},
    {"CP_RecordStamp", 144, 9, 8, g051, k051, nullptr},
    {"CP_Date", 144, 6, 5, g052, k052, nullptr},
    {"CP_Time", 144, 4, 3, g053, k053, nullptr},
    {"CP_Color", 144, 4, 3, g054, k054, nullptr},
    {"CP_Pattern", 144, 3, 2, g055, k055, nullptr},
    {"CP_PatternSize", 144, 4, 3, g056, k056, nullptr},
    {"CP_PatternOverWrite", 144, 3, 2, g057, k057, nullptr},
    {"CP_Angle", 144, 4, 3, g058, k058, nullptr},
    {"DateFormat", 144, 6, 5, g059, k059, nullptr},
    {"TimeFormat", 144, 3, 2, g060, k060, nullptr},
    {"DPE_DateTimePagetoPrint", 144, 3, 2, g061, k061, nullptr},
    {"DPE_DateTimeColor", 144, 8, 7, g062, k062, nullptr},
    {"DPE_DateTimePosition", 144, 10, 9, g063, k063, nullptr},
    {"DPE_PageNumPrintCover", 144, 3, 2, g064, k064, nullptr},
    {"DPE_PageNumSkipPages", 144, 4, 3, g065, k065, nullptr},
    {"DPE_PageNumColor", 144, 8, 7, g066, k066, nullptr},
    {"DPE_PageNumPosition", 144, 10, 9, g067, k067, nullptr},
    {"DPE_PN_PageNumFormat", 144, 6, 5, g068, k068, nullptr},
    {"DPE_NumberingDensity", 144, 4, 3, g069, k069, nullptr},
    {"DPE_NumberingTextSize", 144, 4, 3, g070, k070, nullptr},
    {"CPDE_String|CPE_StringTYPE3_op|CPE_String", 146, 17, 16, g071, k071, v071},
    {"CPDE_TextSize|CPE_TextSize", 144, 4, 3, g072, k072, v072},
    {"CPDE_TextAngle|CPE_TextAngle", 144, 4, 3, g073, k073, v073},
    {"CPDE_Effect|CPE_CP_Effect", 144, 3, 2, g074, k074, v074},
    {"CPDE_Placement|CPE_CP_Placement", 144, 3, 2, g075, k075, v075},
    {"CPDE_Pattern|CPE_CP_Pattern", 146, 9, 8, g076, k076, v076},
    {"CPDE_Color|CPE_CP_Color", 144, 4, 3, g077, k077, v077},
    {"CSE_String", 146, 17, 16, g078, k078, nullptr},
    {"CPE_SS_Placement", 144, 3, 2, g079, k079, nullptr},
    {"CPE_SS_Color", 144, 4, 3, g080, k080, nullptr},
    {"CopyProtect_op", 144, 5, 4, g081, k081, nullptr},
    {"CSE_TextSize", 144, 4, 3, g082, k082, nullptr},
    {"CSE_TextAngle", 144, 4, 3, g083, k083, nullptr},
    {"CSE_CP_Color", 144, 4, 3, g084, k084, nullptr},
    {"CSE_CP_Placement", 144, 3, 2, g085, k085, nullptr},
    {"CSE_CP_Pattern", 146, 9, 8, g086, k086, nullptr},
    {"CSE_CP_Effect", 144, 3, 2, g087, k087, nullptr},
    {"ColAdj_RGBProf", 241, 17, 16, g088, k088, nullptr},
    {"ColAdj_DestinationProf", 241, 12, 11, g089, k089, nullptr},
    {"ColAdj_SimulationProf", 241, 17, 16, g090, k090, nullptr},
    {"ColAdj_Simu_CMYKGray", 144, 4, 3, g091, k091, nullptr},
    {"ColAdj_EachObject", 144, 4, 3, g092, k092, nullptr},
    {"ColAdj_ColorMatchType", 144, 5, 4, g093, k093, nullptr},
    {"ColAdj_Screen", 144, 5, 4, g094, k094, nullptr},
    {"ColAdj_Smoothing", 144, 6, 5, g095, k095, nullptr},
    {"ColAdj_MatchBalance", 144, 4, 3, g096, k096, nullptr},
    {"ColAdj_ScreenSmooth", 144, 4, 3, g097, k097, nullptr},
    {"TwoColors", 144, 7, 6, g098, k098, nullptr},
    {"TwoColors", 144, 2, 1, g099, k099, nullptr},
    {"Pattern", 144, 3, 2, g100, k100, nullptr},
    {"EdgeType_op", 144, 4, 3, g101, k101, nullptr},
    {"ImageCompression", 144, 3, 2, g102, k102, nullptr},
    {"FontDownload", 144, 5, 4, g103, k103, nullptr},
    {"TrailMark", 144, 2, 1, g104, k104, nullptr},
    {"Overlay_Switch", 144, 6, 5, g105, k105, nullptr},
    {"ChkBlankRatio_op", 144, 3, 2, g106, k106, nullptr},
    {"PrintWithBlack_op", 144, 4, 3, g107, k107, nullptr},
    {"BlackOverPrint_op", 144, 3, 2, g108, k108, nullptr},
    {"ColAdj_PureBlack", 144, 4, 3, g109, k109, nullptr},
    {"SimulationProf", 144, 8, 7, g110, k110, nullptr},
    {"DestinationProf", 144, 2, 1, g111, k111, nullptr},
    {"Simu_CMYKGray", 144, 4, 3, g112, k112, nullptr},
    {"ColorSetting", 144, 10, 9, g113, k113, nullptr},
    {"RGBProf", 144, 4, 2, g114, k114, nullptr},
    {"Text_RGBProf", 144, 4, 3, g115, k115, nullptr},
    {"Img_RGBProf", 144, 4, 3, g116, k116, nullptr},
    {"Graph_RGBProf", 144, 4, 3, g117, k117, nullptr},
    {"Text_RGBProf", 144, 18, 17, g118, k118, nullptr},
    {"Text_RGBColorMatch", 144, 6, 5, g119, k119, nullptr},
    {"Text_RGBGray", 144, 5, 4, g120, k120, nullptr},
    {"Text_Halftone", 144, 5, 4, g121, k121, nullptr},
    {"Img_RGBProf", 144, 18, 17, g122, k122, nullptr},
    {"Img_RGBColorMatch", 144, 6, 5, g123, k123, nullptr},
    {"Img_RGBGray", 144, 5, 4, g124, k124, nullptr},
    {"Img_Halftone", 144, 5, 4, g125, k125, nullptr},
    {"Graph_RGBProf", 144, 18, 17, g126, k126, nullptr},
    {"Graph_RGBColorMatch", 144, 6, 5, g127, k127, nullptr},
    {"Graph_RGBGray", 144, 5, 4, g128, k128, nullptr},
    {"Graph_Halftone", 144, 7, 6, g129, k129, nullptr},
    {"Text_Destination", 144, 3, 2, g130, k130, nullptr},
    {"Img_Destination", 144, 3, 2, g131, k131, nullptr},
    {"Graph_Destination", 144, 3, 2, g132, k132, nullptr},
    {"Nup/Copy1", 146, 9, 8, g133, k133, nullptr},
    {"Nup/Copy2", 146, 8, 7, g134, k134, nullptr},
    {"Nup/Copy3", 146, 8, 7, g135, k135, nullptr},
    {"NupStyle/Group0", 144, 3, 2, g136, k136, nullptr},
    {"NupStyle/Group1", 144, 3, 2, g137, k137, nullptr},
    {"NupStyle/Group2", 144, 5, 4, g138, k138, nullptr},
    {"PerPageList", 152, 9, 8, g139, k139, nullptr},
    {"HFE_SelectDevSetting/Spare", 145, 21, 20, g140, k025, nullptr},
    {"CPE_String/Spare", 146, 17, 16, g141, k071, nullptr},
    {"CSE_String/Spare", 146, 17, 16, g142, k078, nullptr},
    {nullptr, 0, 0, 0, nullptr, nullptr, nullptr},
};
