// The keys of the private settings record, in the order a settings file writes them.
#include "oemdevkeys.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace zprint {

namespace {
using K = FieldKind;
const std::vector<KeyRow> kRows = {
    {"bPassthruOff", 52, 0, 0, K::S32, 0},
    {"nOrientation", 72, 0, 0, K::U8, 0},
    {"nPaperSize", 74, 0, 0, K::S16, 0},
    {"sizPaper.cx", 76, 0, 0, K::S16, 0},
    {"sizPaper.cy", 78, 0, 0, K::S16, 0},
    {"rcMargin.left", 80, 0, 0, K::S16, 0},
    {"rcMargin.top", 82, 0, 0, K::S16, 0},
    {"rcMargin.right", 84, 0, 0, K::S16, 0},
    {"rcMargin.bottom", 86, 0, 0, K::S16, 0},
    {"byUnitInUserDefPaper", 88, 0, 0, K::U8, 0},
    {"sizInUserDefPaperMM.cx", 89, 0, 0, K::S16, 0},
    {"sizInUserDefPaperMM.cy", 91, 0, 0, K::S16, 0},
    {"sizInUserDefPaperIN.cx", 96, 0, 0, K::S32, 0},
    {"sizInUserDefPaperIN.cy", 100, 0, 0, K::S32, 0},
    {"nOutPaperSize", 104, 0, 0, K::S16, 0},
    {"sizOutPaper.cx", 106, 0, 0, K::S16, 0},
    {"sizOutPaper.cy", 108, 0, 0, K::S16, 0},
    {"byUnitOutUserDefPaper", 110, 0, 0, K::U8, 0},
    {"sizOutUserDefPaperMM.cx", 111, 0, 0, K::S16, 0},
    {"sizOutUserDefPaperMM.cy", 113, 0, 0, K::S16, 0},
    {"sizOutUserDefPaperIN.cx", 116, 0, 0, K::S32, 0},
    {"sizOutUserDefPaperIN.cy", 120, 0, 0, K::S32, 0},
    {"bScaleAuto", 124, 0, 0, K::U8, 0},
    {"nScale", 126, 0, 0, K::S16, 0},
    {"nDefaultSource", 128, 0, 0, K::S16, 0},
    {"nMediaType", 130, 0, 0, K::S16, 0},
    {"PTInfoAuto.szKey", 135, 0, 0, K::Char, 32},
    {"PTInfoAuto.nValue", 167, 0, 0, K::S32, 0},
    {"PTInfoAuto.nPaperType2", 171, 0, 0, K::S16, 0},
    {"PTInfoAuto.nPaperWeight", 173, 0, 0, K::S16, 0},
    {"PTInfoAuto.nPaperColor", 177, 0, 0, K::S16, 0},
    {"PTInfoAuto.nPaperPrePunched", 179, 0, 0, K::U8, 0},
    {"PTInfoEach[%d].szKey", 180, 45, 10, K::Char, 32},
    {"PTInfoEach[%d].nValue", 212, 45, 10, K::S32, 0},
    {"PTInfoEach[%d].nPaperType2", 216, 45, 10, K::S16, 0},
    {"PTInfoEach[%d].nPaperWeight", 218, 45, 10, K::S16, 0},
    {"PTInfoEach[%d].nPaperColor", 222, 45, 10, K::S16, 0},
    {"PTInfoEach[%d].nPaperPrePunched", 224, 45, 10, K::U8, 0},
    {"nCopies", 630, 0, 0, K::U16, 0},
    {"bCollate", 632, 0, 0, K::U8, 0},
    {"bJobOffset", 633, 0, 0, K::U8, 0},
    {"nPrintPosition", 634, 0, 0, K::U8, 0},
    {"nOutputMethod", 635, 0, 0, K::U8, 0},
    {"bPaperOption1", 844, 0, 0, K::U8, 0},
    {"bPaperOption2", 845, 0, 0, K::U8, 0},
    {"bUserAuth", 846, 0, 0, K::U8, 0},
    {"nBoxHoldType", 847, 0, 0, K::U8, 0},
    {"szVEUserName", 848, 0, 0, K::Char, 193},
    {"szVEUserKey", 1041, 0, 0, K::Char, 73},
    {"bAccountTrack", 1114, 0, 0, K::U8, 0},
    {"szVESectionName", 1115, 0, 0, K::Char, 9},
    {"szVESectionKey", 1124, 0, 0, K::Char, 17},
    {"bNup", 1403, 0, 0, K::U8, 0},
    {"nNup", 1404, 0, 0, K::U8, 0},
    {"nPageLayout", 1405, 0, 0, K::U8, 0},
    {"bNupBorder_ui", 1406, 0, 0, K::U8, 0},
    {"bPageBorder", 1407, 0, 0, K::U8, 0},
    {"nPosterMarginLine", 1408, 0, 0, K::U8, 0},
    {"bRotate180", 1409, 0, 0, K::U8, 0},
    {"bStopBlankPaper", 1410, 0, 0, K::U8, 0},
    {"bChapterMode", 1411, 0, 0, K::U8, 0},
    {"szChapterPage", 1412, 0, 0, K::WChar, 512},
    {"nDuplex", 2436, 0, 0, K::U8, 0},
    {"nBookletOrder", 2438, 0, 0, K::U8, 0},
    {"bBookletBorder", 2439, 0, 0, K::U8, 0},
    {"bPrintOrder", 2440, 0, 0, K::U8, 0},
    {"byNupPages", 2441, 0, 0, K::U8, 0},
    {"byNupOrder", 2442, 0, 0, K::U8, 0},
    {"bNupBorder", 2443, 0, 0, K::U8, 0},
    {"byPosterPages", 2444, 0, 0, K::U8, 0},
    {"bPosterBorder", 2445, 0, 0, K::U8, 0},
    {"byBookletOrder", 2446, 0, 0, K::U8, 0},
    {"wBookletSheets", 2448, 0, 0, K::U16, 0},
    {"wBookletMargin", 2450, 0, 0, K::U16, 0},
    {"bBinding", 2452, 0, 0, K::U8, 0},
    {"nBinding", 2453, 0, 0, K::U8, 0},
    {"bBindingSame", 2454, 0, 0, K::U8, 0},
    {"byBindingUnit", 2455, 0, 0, K::U8, 0},
    {"nBindingUp", 2456, 0, 0, K::S16, 0},
    {"nBindingDown", 2458, 0, 0, K::S16, 0},
    {"nBindingUp_Inch", 2460, 0, 0, K::S16, 0},
    {"nBindingDown_Inch", 2462, 0, 0, K::S16, 0},
    {"nBindingMode", 2464, 0, 0, K::U8, 0},
    {"bImgShift", 2465, 0, 0, K::U8, 0},
    {"byImageShiftUnit", 2466, 0, 0, K::U8, 0},
    {"nFrontImgShiftX", 2468, 0, 0, K::S16, 0},
    {"nFrontImgShiftY", 2470, 0, 0, K::S16, 0},
    {"nBackImgShiftX", 2472, 0, 0, K::S16, 0},
    {"nBackImgShiftY", 2474, 0, 0, K::S16, 0},
    {"nFrontImgShiftX_Inch", 2476, 0, 0, K::S16, 0},
    {"nFrontImgShiftY_Inch", 2478, 0, 0, K::S16, 0},
    {"nBackImgShiftX_Inch", 2480, 0, 0, K::S16, 0},
    {"nBackImgShiftY_Inch", 2482, 0, 0, K::S16, 0},
    {"nFrontImgShiftGap", 2484, 0, 0, K::S16, 0},
    {"nFrontImgShiftOutOfs", 2486, 0, 0, K::S16, 0},
    {"nBackImgShiftGap", 2488, 0, 0, K::S16, 0},
    {"nBackImgShiftOutOfs", 2490, 0, 0, K::S16, 0},
    {"bStaple", 2492, 0, 0, K::U8, 0},
    {"nStapleMode", 2493, 0, 0, K::U8, 0},
    {"bPunch", 2494, 0, 0, K::U8, 0},
    {"nPunchNum", 2495, 0, 0, K::U8, 0},
    {"nOutBin", 2496, 0, 0, K::S16, 0},
    {"nOutputMode", 2498, 0, 0, K::U8, 0},
    {"bCenterStapleFold", 2499, 0, 0, K::U8, 0},
    {"bCenterErase", 2500, 0, 0, K::U8, 0},
    {"bFolding", 2501, 0, 0, K::U8, 0},
    {"nFoldingMode", 2502, 0, 0, K::U8, 0},
    {"bMusenToji", 2437, 0, 0, K::U8, 0},
    {"bTrim", 2503, 0, 0, K::U8, 0},
    {"bLayout", 2504, 0, 0, K::U8, 0},
    {"nLayoutMode", 2505, 0, 0, K::U8, 0},
    {"bPageLoop", 2506, 0, 0, K::U8, 0},
    {"nPageLoopNum", 2508, 0, 0, K::S16, 0},
    {"bPileMode", 2512, 0, 0, K::U8, 0},
    {"bTandem", 2513, 0, 0, K::U8, 0},
    {"bPerfectBinding", 2514, 0, 0, K::U8, 0},
    {"bTABImageShift", 2515, 0, 0, K::U8, 0},
    {"bPaperArrangement", 2516, 0, 0, K::U8, 0},
    {"nCoverMode", 2517, 0, 0, K::U8, 0},
    {"nCoverTray", 2518, 0, 0, K::U8, 0},
    {"bCoverDuplex", 2519, 0, 0, K::U8, 0},
    {"bCoverTrim", 2520, 0, 0, K::U8, 0},
    {"nSpinWidth_mm", 2522, 0, 0, K::S16, 0},
    {"nTABWidth_mm", 2524, 0, 0, K::S16, 0},
    {"bFrontCover", 2526, 0, 0, K::U8, 0},
    {"nFrontCoverMode", 2527, 0, 0, K::U8, 0},
    {"nFrontCoverTray", 2528, 0, 0, K::S16, 0},
    {"bBackCover", 2530, 0, 0, K::U8, 0},
    {"nBackCoverMode", 2531, 0, 0, K::U8, 0},
    {"nBackCoverTray", 2532, 0, 0, K::S16, 0},
    {"bOHP", 2534, 0, 0, K::U8, 0},
    {"nOHPMode", 2535, 0, 0, K::U8, 0},
    {"nOHPTray", 2536, 0, 0, K::S16, 0},
    {"CoverPrinter.bSeparator", 2538, 0, 0, K::U8, 0},
    {"CoverPrinter.nSeparatorMode", 2539, 0, 0, K::U8, 0},
    {"CoverPrinter.nSeparatorTray", 2540, 0, 0, K::S16, 0},
    {"CoverPrinter.nSeparatorPageSource", 2542, 0, 0, K::U8, 0},
    {"bWmk", 2553, 0, 0, K::U8, 0},
    {"wWmkListPos", 2554, 0, 0, K::U16, 0},
    {"WmkInfo.szKey", 2556, 0, 0, K::Char, 32},
    {"WmkInfo.szWmkTitle", 2588, 0, 0, K::WChar, 32},
    {"WmkInfo.szWmkStr", 2652, 0, 0, K::WChar, 129},
    {"WmkInfo.szFontName", 2910, 0, 0, K::WChar, 32},
    {"WmkInfo.nStyle", 2974, 0, 0, K::S16, 0},
    {"WmkInfo.wSize", 2976, 0, 0, K::U16, 0},
    {"WmkInfo.crColor", 2978, 0, 0, K::S32, 0},
    {"WmkInfo.nAngle", 2982, 0, 0, K::S16, 0},
    {"WmkInfo.ptWmkPos.x", 2984, 0, 0, K::S32, 0},
    {"WmkInfo.ptWmkPos.y", 2988, 0, 0, K::S32, 0},
    {"WmkInfo.ptStrPOS.x", 2992, 0, 0, K::S32, 0},
    {"WmkInfo.ptStrPOS.y", 2996, 0, 0, K::S32, 0},
    {"WmkInfo.wFrame", 3000, 0, 0, K::U16, 0},
    {"WmkInfo.bBkGrnd", 3002, 0, 0, K::U8, 0},
    {"WmkInfo.bFstPg", 3003, 0, 0, K::U8, 0},
    {"WmkInfo.bMultiStamp", 3004, 0, 0, K::U8, 0},
    {"bHeadFooter", 3005, 0, 0, K::U8, 0},
    {"bNumbering", 3006, 0, 0, K::U8, 0},
    {"nNumberingType", 3007, 0, 0, K::U8, 0},
    {"nNumberingDensity", 3008, 0, 0, K::U8, 0},
    {"nNumberingColor", 3009, 0, 0, K::U8, 0},
    {"nNumberingMode", 3010, 0, 0, K::U8, 0},
    {"nNumberingStartNum", 3012, 0, 0, K::S16, 0},
    {"bDateStamp", 3014, 0, 0, K::U8, 0},
    {"nDateStampType", 3015, 0, 0, K::U8, 0},
    {"nDateStampMode", 3016, 0, 0, K::U8, 0},
    {"bPageStamp", 3017, 0, 0, K::U8, 0},
    {"nPageStampMode", 3018, 0, 0, K::U8, 0},
    {"nPageStampStartPage", 3020, 0, 0, K::S16, 0},
    {"nPageStampStartNum", 3022, 0, 0, K::S16, 0},
    {"nHFE_DevSetting", 3024, 0, 0, K::S16, 0},
    {"bHFE_PrintHeader", 3026, 0, 0, K::U8, 0},
    {"bHFE_PrintFooter", 3027, 0, 0, K::U8, 0},
    {"dwHFE_StartNumber", 3028, 0, 0, K::S32, 0},
    {"bHFE_Digit", 3032, 0, 0, K::U8, 0},
    {"nHFE_PagetoPrint", 3033, 0, 0, K::U8, 0},
    {"nHFE_TextColor", 3034, 0, 0, K::S16, 0},
    {"nHFE_HeaderPos", 3036, 0, 0, K::U8, 0},
    {"nHFE_FooterPos", 3037, 0, 0, K::U8, 0},
    {"bCopyProtect", 3038, 0, 0, K::U8, 0},
    {"nCSE_CopyProtectOp", 3039, 0, 0, K::U8, 0},
    {"bStamp", 3116, 0, 0, K::U8, 0},
    {"nStampType", 3117, 0, 0, K::U8, 0},
    {"nFixedStamp", 3118, 0, 0, K::U8, 0},
    {"nRecordStamp", 3119, 0, 0, K::U8, 0},
    {"bTimeDate", 3120, 0, 0, K::U8, 0},
    {"nDateFormat", 3121, 0, 0, K::U8, 0},
    {"nTimeFormat", 3122, 0, 0, K::U8, 0},
    {"nPattern", 3123, 0, 0, K::U8, 0},
    {"nPatternSize", 3124, 0, 0, K::U8, 0},
    {"nAngle", 3126, 0, 0, K::S16, 0},
    {"bSerialNo", 3128, 0, 0, K::U8, 0},
    {"bDistributionNumber", 3129, 0, 0, K::U8, 0},
    {"bJobNumber", 3130, 0, 0, K::U8, 0},
    {"bCompositeMethod", 3131, 0, 0, K::U8, 0},
    {"nCPE_CP_Placement", 3132, 0, 0, K::U8, 0},
    {"nCPE_SS_Placement", 3133, 0, 0, K::U8, 0},
    {"nBackPattern", 3134, 0, 0, K::U8, 0},
    {"nCPE_CP_Color", 3136, 0, 0, K::S16, 0},
    {"nCPE_CP_Density", 3138, 0, 0, K::S16, 0},
    {"nCPE_CP_Contrast", 3140, 0, 0, K::S16, 0},
    {"nCPE_SS_Color", 3142, 0, 0, K::S16, 0},
    {"nCPE_SS_Density", 3144, 0, 0, K::S16, 0},
    {"DateTimePageNo.bDateTime", 3146, 0, 0, K::U8, 0},
    {"DateTimePageNo.nDT_PagetoPrint", 3147, 0, 0, K::S16, 0},
    {"DateTimePageNo.nDT_Color", 3149, 0, 0, K::S16, 0},
    {"DateTimePageNo.nDT_Position", 3151, 0, 0, K::S16, 0},
    {"DateTimePageNo.bPageNo", 3155, 0, 0, K::U8, 0},
    {"DateTimePageNo.nPN_StartPage", 3156, 0, 0, K::S32, 0},
    {"DateTimePageNo.nPN_StartNum", 3160, 0, 0, K::S32, 0},
    {"DateTimePageNo.nPN_ChapterNum", 3164, 0, 0, K::S32, 0},
    {"DateTimePageNo.bPN_PageNumFormat", 3168, 0, 0, K::U8, 0},
    {"DateTimePageNo.bPN_PrintCoverCK", 3169, 0, 0, K::U8, 0},
    {"DateTimePageNo.nPN_PrintCover", 3170, 0, 0, K::S16, 0},
    {"DateTimePageNo.nPN_PrintNumColor", 3172, 0, 0, K::S16, 0},
    {"DateTimePageNo.nPN_PrintNumPos", 3174, 0, 0, K::S16, 0},
    {"DateTimePageNo.bNumberingPRN", 3189, 0, 0, K::U8, 0},
    {"DateTimePageNo.nNM_StartNumPRN", 3190, 0, 0, K::S16, 0},
    {"DateTimePageNo.nNM_DensityPRN", 3192, 0, 0, K::S16, 0},
    {"DateTimePageNo.nNM_TextSizePRN", 3194, 0, 0, K::S16, 0},
    {"CP_DateTime.wDateFormat", 3196, 0, 0, K::U16, 0},
    {"CP_DateTime.bTimeFormat", 3198, 0, 0, K::S32, 0},
    {"CP_DateTime.wTimeFormat", 3202, 0, 0, K::U16, 0},
    {"DPE_DateTime.wDateFormat", 3204, 0, 0, K::U16, 0},
    {"DPE_DateTime.bTimeFormat", 3206, 0, 0, K::S32, 0},
    {"DPE_DateTime.wTimeFormat", 3210, 0, 0, K::U16, 0},
    {"dwStartNumber", 3212, 0, 0, K::S32, 0},
    {"bDigit", 3216, 0, 0, K::S32, 0},
    {"szCPText", 3220, 0, 0, K::WChar, 32},
    {"szCPFontName", 3284, 0, 0, K::WChar, 32},
    {"bOverlay", 3348, 0, 0, K::U8, 0},
    {"nFormListPos", 3350, 0, 0, K::S16, 0},
    {"bCreateForm", 3352, 0, 0, K::U8, 0},
    {"szOvlFname_PS", 3354, 0, 0, K::WChar, 41},
    {"dwOvlSrcType", 3436, 0, 0, K::S32, 0},
    {"nOverlay", 3440, 0, 0, K::U8, 0},
    {"nFormLaying", 3441, 0, 0, K::U8, 0},
    {"nOverlay_Switch_op", 3442, 0, 0, K::U8, 0},
    {"nFormListPos2p", 3456, 0, 0, K::S16, 0},
    {"bEnable2p", 3458, 0, 0, K::U8, 0},
    {"DevOvlInfo.bDevOvlSurfacePrint", 3443, 0, 0, K::U8, 0},
    {"DevOvlInfo.DevOvlSurface.nDevOvlNo", 3444, 0, 0, K::U8, 0},
    {"DevOvlInfo.DevOvlSurface.nDevOvlColor", 3445, 0, 0, K::U8, 0},
    {"DevOvlInfo.DevOvlSurface.nDevOvlDensity", 3446, 0, 0, K::U8, 0},
    {"DevOvlInfo.DevOvlSurface.nDevOvlPlacement", 3447, 0, 0, K::U8, 0},
    {"DevOvlInfo.bDevOvlBackPrint", 3448, 0, 0, K::U8, 0},
    {"DevOvlInfo.DevOvlBack.nDevOvlNo", 3449, 0, 0, K::U8, 0},
    {"DevOvlInfo.DevOvlBack.nDevOvlColor", 3450, 0, 0, K::U8, 0},
    {"DevOvlInfo.DevOvlBack.nDevOvlDensity", 3451, 0, 0, K::U8, 0},
    {"DevOvlInfo.DevOvlBack.nDevOvlPlacement", 3452, 0, 0, K::U8, 0},
    {"DevOvlInfo.bDevOvlSameSurface", 3453, 0, 0, K::U8, 0},
    {"DevOvlInfo.nDevOvlPages", 3454, 0, 0, K::U8, 0},
    {"nColorMode", 3473, 0, 0, K::U8, 0},
    {"nColorMatch", 3474, 0, 0, K::U8, 0},
    {"ColorAdjustMFP.nMatchSettings", 3479, 0, 0, K::U8, 0},
    {"ColorAdjustMFP.nMatchType", 3480, 0, 0, K::U8, 0},
    {"ColorAdjustMFP.MatchAll.nType", 3481, 0, 0, K::U8, 0},
    {"ColorAdjustMFP.MatchAll.nBrightness", 3482, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.MatchAll.nContrast", 3483, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.MatchAll.nSaturation", 3484, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.BalanceAll.nCyan", 3485, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.BalanceAll.nMagenta", 3486, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.BalanceAll.nYellow", 3487, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.BalanceAll.nBlack", 3488, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.OthersAll.nPureBlack", 3489, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.OthersAll.nScreen", 3490, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.OthersAll.nSmoothing", 3491, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachText.Match.nType", 3493, 0, 0, K::U8, 0},
    {"ColorAdjustMFP.EachText.Match.nBrightness", 3494, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachText.Match.nContrast", 3495, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachText.Match.nSaturation", 3496, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachText.Balance.nCyan", 3497, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachText.Balance.nMagenta", 3498, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachText.Balance.nYellow", 3499, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachText.Balance.nBlack", 3500, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachText.Others.nPureBlack", 3501, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachText.Others.nScreen", 3502, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachText.Others.nSmoothing", 3503, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachPhoto.Match.nType", 3505, 0, 0, K::U8, 0},
    {"ColorAdjustMFP.EachPhoto.Match.nBrightness", 3506, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachPhoto.Match.nContrast", 3507, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachPhoto.Match.nSaturation", 3508, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachPhoto.Balance.nCyan", 3509, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachPhoto.Balance.nMagenta", 3510, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachPhoto.Balance.nYellow", 3511, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachPhoto.Balance.nBlack", 3512, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachPhoto.Others.nPureBlack", 3513, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachPhoto.Others.nScreen", 3514, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachPhoto.Others.nSmoothing", 3515, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachEtc.nMatchBalance", 3517, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachEtc.nScreenSmooth", 3518, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachEtcType2.Match.nType", 3519, 0, 0, K::U8, 0},
    {"ColorAdjustMFP.EachEtcType2.Match.nBrightness", 3520, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachEtcType2.Match.nContrast", 3521, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachEtcType2.Match.nSaturation", 3522, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachEtcType2.Balance.nCyan", 3523, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachEtcType2.Balance.nMagenta", 3524, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachEtcType2.Balance.nYellow", 3525, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachEtcType2.Balance.nBlack", 3526, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachEtcType2.Others.nPureBlack", 3527, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachEtcType2.Others.nScreen", 3528, 0, 0, K::S8, 0},
    {"ColorAdjustMFP.EachEtcType2.Others.nSmoothing", 3529, 0, 0, K::S8, 0},
    {"nMonoDensity", 3531, 0, 0, K::S8, 0},
    {"nMonoBrightness", 3532, 0, 0, K::S8, 0},
    {"nMonoContrast", 3533, 0, 0, K::S8, 0},
    {"nSelectTwoColors", 3534, 0, 0, K::U8, 0},
    {"ColorICM.nMethod", 3535, 0, 0, K::U8, 0},
    {"ColorICM.nIntent", 3536, 0, 0, K::U8, 0},
    {"byResolution", 3537, 0, 0, K::U8, 0},
    {"nResoH", 3538, 0, 0, K::S16, 0},
    {"nResoV", 3540, 0, 0, K::S16, 0},
    {"nResoHV", 3542, 0, 0, K::S16, 0},
    {"nBitsPixel", 3544, 0, 0, K::S16, 0},
    {"bAutoTrapping", 3562, 0, 0, K::U8, 0},
    {"bBlackOverPrint", 3563, 0, 0, K::U8, 0},
    {"nBlackOverPrint", 3564, 0, 0, K::U8, 0},
    {"nColorPattern", 3546, 0, 0, K::U8, 0},
    {"nCompressMode", 3547, 0, 0, K::U8, 0},
    {"bGlossyMode", 3548, 0, 0, K::U8, 0},
    {"bTonerSave", 3549, 0, 0, K::U8, 0},
    {"bPoint4Char", 3550, 0, 0, K::U8, 0},
    {"bDiminBarcode", 3551, 0, 0, K::U8, 0},
    {"bColorSeparation", 3552, 0, 0, K::U8, 0},
    {"bSmoothing", 3553, 0, 0, K::U8, 0},
    {"bThinning", 3556, 0, 0, K::U8, 0},
    {"nThinning", 3557, 0, 0, K::U8, 0},
    {"bPrintBlack", 3558, 0, 0, K::U8, 0},
    {"nPrintBlack", 3559, 0, 0, K::U8, 0},
    {"bEdgeType", 3560, 0, 0, K::U8, 0},
    {"nEdgeType", 3561, 0, 0, K::U8, 0},
    {"ColorImage.nColorChg", 3565, 0, 0, K::U8, 0},
    {"ColorImage.nScreen", 3566, 0, 0, K::U8, 0},
    {"ColorImage.nMkBlack", 3567, 0, 0, K::U8, 0},
    {"ColorImage.nDestProfile", 3568, 0, 0, K::U8, 0},
    {"ColorChar.nColorChg", 3569, 0, 0, K::U8, 0},
    {"ColorChar.nScreen", 3570, 0, 0, K::U8, 0},
    {"ColorChar.nMkBlack", 3571, 0, 0, K::U8, 0},
    {"ColorChar.nDestProfile", 3572, 0, 0, K::U8, 0},
    {"ColorGraphics.nColorChg", 3573, 0, 0, K::U8, 0},
    {"ColorGraphics.nScreen", 3574, 0, 0, K::U8, 0},
    {"ColorGraphics.nMkBlack", 3575, 0, 0, K::U8, 0},
    {"ColorGraphics.nDestProfile", 3576, 0, 0, K::U8, 0},
    {"nColorGraphics", 3577, 0, 0, K::U8, 0},
    {"nSimProfileMode", 3578, 0, 0, K::S16, 0},
    {"SimProfile.szProfileName", 3580, 0, 0, K::WChar, 41},
    {"SimProfile.szDownloadName", 3662, 0, 0, K::WChar, 41},
    {"SimProfile.dwSrcType", 3744, 0, 0, K::S32, 0},
    {"nDestProfileMode", 3752, 0, 0, K::S16, 0},
    {"DestProfile.szProfileName", 3754, 0, 0, K::WChar, 41},
    {"DestProfile.szDownloadName", 3836, 0, 0, K::WChar, 41},
    {"DestProfile.dwSrcType", 3918, 0, 0, K::S32, 0},
    {"dwProfSrcType", 3928, 0, 0, K::S32, 0},
    {"nCommonRGBColor", 3932, 0, 0, K::S16, 0},
    {"nImageRGBColor", 3934, 0, 0, K::S16, 0},
    {"nCharRGBColor", 3936, 0, 0, K::S16, 0},
    {"nGraphicsRGBColor", 3938, 0, 0, K::S16, 0},
    {"CharRGBSc.szProfileName", 3940, 0, 0, K::WChar, 41},
    {"CharRGBSc.szDownloadName", 4022, 0, 0, K::WChar, 41},
    {"CharRGBSc.dwSrcType", 4104, 0, 0, K::S32, 0},
    {"ImageRGBSc.szProfileName", 4112, 0, 0, K::WChar, 41},
    {"ImageRGBSc.szDownloadName", 4194, 0, 0, K::WChar, 41},
    {"ImageRGBSc.dwSrcType", 4276, 0, 0, K::S32, 0},
    {"GraphRGBSc.szProfileName", 4284, 0, 0, K::WChar, 41},
    {"GraphRGBSc.szDownloadName", 4366, 0, 0, K::WChar, 41},
    {"GraphRGBSc.dwSrcType", 4448, 0, 0, K::S32, 0},
    {"nCharDestColor", 4456, 0, 0, K::S16, 0},
    {"nImageDestColor", 4458, 0, 0, K::S16, 0},
    {"nGraphDestColor", 4460, 0, 0, K::S16, 0},
    {"CharDestSc.szProfileName", 4462, 0, 0, K::WChar, 41},
    {"CharDestSc.szDownloadName", 4544, 0, 0, K::WChar, 41},
    {"CharDestSc.dwSrcType", 4626, 0, 0, K::S32, 0},
    {"ImageDestSc.szProfileName", 4634, 0, 0, K::WChar, 41},
    {"ImageDestSc.szDownloadName", 4716, 0, 0, K::WChar, 41},
    {"ImageDestSc.dwSrcType", 4798, 0, 0, K::S32, 0},
    {"GraphDestSc.szProfileName", 4806, 0, 0, K::WChar, 41},
    {"GraphDestSc.szDownloadName", 4888, 0, 0, K::WChar, 41},
    {"GraphDestSc.dwSrcType", 4970, 0, 0, K::S32, 0},
    {"bImageEdgeEnhance", 4978, 0, 0, K::U8, 0},
    {"bCharEdgeEnhance", 4979, 0, 0, K::U8, 0},
    {"bGraphEdgeEnhance", 4980, 0, 0, K::U8, 0},
    {"bMatchPaperColor", 4981, 0, 0, K::U8, 0},
    {"nSimCMYKGray", 4982, 0, 0, K::S16, 0},
    {"nJpegCompressRatio", 4984, 0, 0, K::U8, 0},
    {"nJpegSamplingRate", 4985, 0, 0, K::U8, 0},
    {"nTTFont", 4986, 0, 0, K::U8, 0},
    {"nFontDownLoad", 4987, 0, 0, K::U8, 0},
    {"SubTTFontName[%d]", 4988, 32, 27, K::Char, 32},
    {"bySubPrnFontIndex[%d]", 5852, 1, 27, K::U8, 0},
    {"SubPrnFontName[%d]", 5879, 32, 27, K::Char, 32},
    {"SubFontEntryNum", 6744, 0, 0, K::U16, 0},
    {"SubTTFontNameNumber[%d]", 6748, 4, 27, K::S32, 0},
    {"bPPTRmvWhiteBkg", 6860, 0, 0, K::S32, 0},
    {"bRectOutMode", 6864, 0, 0, K::U8, 0},
    {"b2ColorGradation", 6865, 0, 0, K::U8, 0},
    {"bChkBlankRatio", 6866, 0, 0, K::U8, 0},
    {"nChkBlankRatio", 6867, 0, 0, K::U8, 0},
    {"bDraftPrint", 3555, 0, 0, K::U8, 0},
    {"nLowDensity", 7533, 0, 0, K::U8, 0},
    {"nSmoothing", 3554, 0, 0, K::U8, 0},
    {"sizServerPaper.cx", 7534, 0, 0, K::S16, 0},
    {"sizServerPaper.cy", 7536, 0, 0, K::S16, 0},
};
}  // namespace

const std::vector<KeyRow>& KeyRows() {
  return kRows;
}

namespace {
// "PTInfoEach[3].nValue" against the row name "PTInfoEach[%d].nValue": the index, or -1.
int MatchIndexed(const std::string& key, const char* pattern, int count) {
  const char* mark = strstr(pattern, "%d");
  size_t head = size_t(mark - pattern);
  std::string tail = mark + 2;
  if (key.size() <= head + tail.size() || key.compare(0, head, pattern, head) != 0 ||
      key.compare(key.size() - tail.size(), tail.size(), tail) != 0)
    return -1;
  std::string digits = key.substr(head, key.size() - head - tail.size());
  if (digits.empty() || digits.size() > 2 || (digits.size() > 1 && digits[0] == '0')) return -1;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n < count ? n : -1;
}
}  // namespace

bool FindField(const std::string& key, Field* out) {
  for (const KeyRow& row : kRows) {
    if (row.count == 0) {
      if (key == row.name) {
        *out = Field{&row, key, row.offset};
        return true;
      }
      continue;
    }
    int n = MatchIndexed(key, row.name, row.count);
    if (n >= 0) {
      *out = Field{&row, key, row.offset + n * row.stride};
      return true;
    }
  }
  return false;
}

void FieldLimits(FieldKind kind, int64_t* low, int64_t* high) {
  switch (kind) {
    case FieldKind::U8:
      *low = 0, *high = 255;
      break;
    case FieldKind::S8:
      *low = -128, *high = 127;
      break;
    case FieldKind::U16:
      *low = 0, *high = 65535;
      break;
    case FieldKind::S16:
      *low = -32768, *high = 32767;
      break;
    case FieldKind::S32:
      *low = INT32_MIN, *high = INT32_MAX;
      break;
    default:
      *low = *high = 0;
  }
}

bool IsTextField(FieldKind kind) {
  return kind == FieldKind::WChar || kind == FieldKind::Char;
}

const char* FieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::U8:
      return "uint8";
    case FieldKind::S8:
      return "int8";
    case FieldKind::U16:
      return "uint16";
    case FieldKind::S16:
      return "int16";
    case FieldKind::S32:
      return "int32";
    case FieldKind::WChar:
      return "text";
    case FieldKind::Char:
      return "ANSI text";
  }
  return "";
}

namespace {
int Width(FieldKind kind) {
  switch (kind) {
    case FieldKind::U8:
    case FieldKind::S8:
      return 1;
    case FieldKind::U16:
    case FieldKind::S16:
      return 2;
    default:
      return 4;
  }
}
}  // namespace

int FieldSize(const KeyRow& row) {
  if (row.kind == FieldKind::WChar) return 2 * row.capacity;
  if (row.kind == FieldKind::Char) return row.capacity;
  return Width(row.kind);
}

int64_t ReadInteger(const uint8_t* record, const Field& field) {
  const uint8_t* p = record + field.offset;
  uint32_t raw = 0;
  int width = Width(field.row->kind);
  for (int i = 0; i < width; ++i) raw |= uint32_t(p[i]) << (8 * i);
  switch (field.row->kind) {
    case FieldKind::S8:
      return int8_t(raw);
    case FieldKind::S16:
      return int16_t(raw);
    case FieldKind::S32:
      return int32_t(raw);
    default:
      return raw;
  }
}

void WriteInteger(uint8_t* record, const Field& field, int64_t value) {
  uint8_t* p = record + field.offset;
  uint32_t raw = uint32_t(value);
  for (int i = 0; i < Width(field.row->kind); ++i) p[i] = uint8_t(raw >> (8 * i));
}

bool WriteText(uint8_t* record, const Field& field, const std::string& utf8, std::string* reason) {
  const int capacity = field.row->capacity;
  std::u16string wide(utf8.size() + 1, u'\0');
  int n = utf8.empty() ? 0
                       : MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()),
                                             wide.data(), int(wide.size()));
  if (!utf8.empty() && n <= 0) {
    *reason = "the text is not valid UTF-8";
    return false;
  }
  wide.resize(size_t(n));
  uint8_t* p = record + field.offset;
  if (field.row->kind == FieldKind::WChar) {
    if (int(wide.size()) + 1 > capacity) {
      *reason = "the text is longer than " + std::to_string(capacity - 1) + " characters";
      return false;
    }
    memset(p, 0, size_t(capacity) * 2);
    for (size_t i = 0; i < wide.size(); ++i) {
      p[2 * i] = uint8_t(wide[i]);
      p[2 * i + 1] = uint8_t(wide[i] >> 8);
    }
    return true;
  }
  std::string narrow(wide.size() * 2 + 1, '\0');
  BOOL usedDefault = FALSE;
  int m = wide.empty() ? 0
                       : WideCharToMultiByte(1252, 0, wide.data(), int(wide.size()), narrow.data(),
                                             int(narrow.size()), nullptr, &usedDefault);
  if ((!wide.empty() && m <= 0) || usedDefault) {
    *reason = "the text has characters outside the Windows-1252 code page";
    return false;
  }
  narrow.resize(size_t(m));
  if (int(narrow.size()) + 1 > capacity) {
    *reason = "the text is longer than " + std::to_string(capacity - 1) + " bytes";
    return false;
  }
  memset(p, 0, size_t(capacity));
  memcpy(p, narrow.data(), narrow.size());
  return true;
}

std::string ReadText(const uint8_t* record, const Field& field) {
  const uint8_t* p = record + field.offset;
  std::u16string wide;
  if (field.row->kind == FieldKind::WChar) {
    for (int i = 0; i < field.row->capacity; ++i) {
      char16_t c = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
      if (!c) break;
      wide += c;
    }
  } else {
    int len = 0;
    while (len < field.row->capacity && p[len]) ++len;
    if (len == 0) return "";
    wide.resize(size_t(len));
    int n = MultiByteToWideChar(1252, 0, reinterpret_cast<const char*>(p), len, wide.data(), len);
    wide.resize(size_t(n > 0 ? n : 0));
  }
  if (wide.empty()) return "";
  std::string out(wide.size() * 3, '\0');
  int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), out.data(), int(out.size()), nullptr,
                              nullptr);
  out.resize(size_t(m > 0 ? m : 0));
  return out;
}

}  // namespace zprint
