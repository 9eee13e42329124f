// The keys of the "OEMDEV" section of a settings text, in the order they are written: one key
// per field of the private settings record, named as the field, with its offset, width and gate.
#include "easyset/oemdevkeys.h"

#include <cstring>

// clang-format off
const OemDevKeyRow OemDevKeyTable[] = {
    {"bPassthruOff", 52, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_EASYSET},
    {"nOrientation", 72, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_FLAG0},
    {"nPaperSize", 74, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_FLAG0},
    {"sizPaper.cx", 76, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_FLAG0},
    {"sizPaper.cy", 78, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_FLAG0},
    {"rcMargin.left", 80, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_FLAG0},
    {"rcMargin.top", 82, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_FLAG0},
    {"rcMargin.right", 84, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_FLAG0},
    {"rcMargin.bottom", 86, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_FLAG0},
    {"byUnitInUserDefPaper", 88, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"sizInUserDefPaperMM.cx", 89, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"sizInUserDefPaperMM.cy", 91, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"sizInUserDefPaperIN.cx", 96, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"sizInUserDefPaperIN.cy", 100, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"nOutPaperSize", 104, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"sizOutPaper.cx", 106, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"sizOutPaper.cy", 108, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"byUnitOutUserDefPaper", 110, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"sizOutUserDefPaperMM.cx", 111, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"sizOutUserDefPaperMM.cy", 113, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"sizOutUserDefPaperIN.cx", 116, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"sizOutUserDefPaperIN.cy", 120, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"bScaleAuto", 124, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nScale", 126, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nDefaultSource", 128, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nMediaType", 130, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_MEDIA},
    {"PTInfoAuto.szKey", 135, 0, 0, OEMDEV_FIELD_CHAR, 32, OEMDEV_GATE_FLAG2},
    {"PTInfoAuto.nValue", 167, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_FLAG2},
    {"PTInfoAuto.nPaperType2", 171, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_FLAG2},
    {"PTInfoAuto.nPaperWeight", 173, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_FLAG2},
    {"PTInfoAuto.nPaperColor", 177, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_FLAG2},
    {"PTInfoAuto.nPaperPrePunched", 179, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_FLAG2},
    {"PTInfoEach[%d].szKey", 180, 45, 10, OEMDEV_FIELD_CHAR, 32, OEMDEV_GATE_FLAG2},
    {"PTInfoEach[%d].nValue", 212, 45, 10, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_FLAG2},
    {"PTInfoEach[%d].nPaperType2", 216, 45, 10, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_FLAG2},
    {"PTInfoEach[%d].nPaperWeight", 218, 45, 10, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_FLAG2},
    {"PTInfoEach[%d].nPaperColor", 222, 45, 10, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_FLAG2},
    {"PTInfoEach[%d].nPaperPrePunched", 224, 45, 10, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_FLAG2},
    {"nCopies", 630, 0, 0, OEMDEV_FIELD_U16, 0, OEMDEV_GATE_FLAG1},
    {"bCollate", 632, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bJobOffset", 633, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nPrintPosition", 634, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nOutputMethod", 635, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_WHOLE},
    {"bPaperOption1", 844, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bPaperOption2", 845, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bUserAuth", 846, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nBoxHoldType", 847, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"szVEUserName", 848, 0, 0, OEMDEV_FIELD_CHAR, 193, OEMDEV_GATE_NONE},
    {"szVEUserKey", 1041, 0, 0, OEMDEV_FIELD_CHAR, 73, OEMDEV_GATE_NONE},
    {"bAccountTrack", 1114, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"szVESectionName", 1115, 0, 0, OEMDEV_FIELD_CHAR, 9, OEMDEV_GATE_NONE},
    {"szVESectionKey", 1124, 0, 0, OEMDEV_FIELD_CHAR, 17, OEMDEV_GATE_NONE},
    {"bNup", 1403, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nNup", 1404, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nPageLayout", 1405, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bNupBorder_ui", 1406, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bPageBorder", 1407, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nPosterMarginLine", 1408, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bRotate180", 1409, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bStopBlankPaper", 1410, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bChapterMode", 1411, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"szChapterPage", 1412, 0, 0, OEMDEV_FIELD_WCHAR, 512, OEMDEV_GATE_NONE},
    {"nDuplex", 2436, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nBookletOrder", 2438, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bBookletBorder", 2439, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bPrintOrder", 2440, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"byNupPages", 2441, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"byNupOrder", 2442, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bNupBorder", 2443, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"byPosterPages", 2444, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bPosterBorder", 2445, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"byBookletOrder", 2446, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"wBookletSheets", 2448, 0, 0, OEMDEV_FIELD_U16, 0, OEMDEV_GATE_NONE},
    {"wBookletMargin", 2450, 0, 0, OEMDEV_FIELD_U16, 0, OEMDEV_GATE_NONE},
    {"bBinding", 2452, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nBinding", 2453, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bBindingSame", 2454, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"byBindingUnit", 2455, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nBindingUp", 2456, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nBindingDown", 2458, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nBindingUp_Inch", 2460, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nBindingDown_Inch", 2462, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nBindingMode", 2464, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bImgShift", 2465, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"byImageShiftUnit", 2466, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nFrontImgShiftX", 2468, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nFrontImgShiftY", 2470, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nBackImgShiftX", 2472, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nBackImgShiftY", 2474, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nFrontImgShiftX_Inch", 2476, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nFrontImgShiftY_Inch", 2478, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nBackImgShiftX_Inch", 2480, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nBackImgShiftY_Inch", 2482, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nFrontImgShiftGap", 2484, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nFrontImgShiftOutOfs", 2486, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nBackImgShiftGap", 2488, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nBackImgShiftOutOfs", 2490, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"bStaple", 2492, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nStapleMode", 2493, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bPunch", 2494, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nPunchNum", 2495, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nOutBin", 2496, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nOutputMode", 2498, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bCenterStapleFold", 2499, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bCenterErase", 2500, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bFolding", 2501, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nFoldingMode", 2502, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bMusenToji", 2437, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bTrim", 2503, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bLayout", 2504, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nLayoutMode", 2505, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bPageLoop", 2506, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nPageLoopNum", 2508, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"bPileMode", 2512, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bTandem", 2513, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bPerfectBinding", 2514, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bTABImageShift", 2515, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bPaperArrangement", 2516, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nCoverMode", 2517, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nCoverTray", 2518, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bCoverDuplex", 2519, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bCoverTrim", 2520, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nSpinWidth_mm", 2522, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nTABWidth_mm", 2524, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"bFrontCover", 2526, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nFrontCoverMode", 2527, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nFrontCoverTray", 2528, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"bBackCover", 2530, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nBackCoverMode", 2531, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nBackCoverTray", 2532, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"bOHP", 2534, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nOHPMode", 2535, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nOHPTray", 2536, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"CoverPrinter.bSeparator", 2538, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"CoverPrinter.nSeparatorMode", 2539, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"CoverPrinter.nSeparatorTray", 2540, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"CoverPrinter.nSeparatorPageSource", 2542, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bWmk", 2553, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"wWmkListPos", 2554, 0, 0, OEMDEV_FIELD_U16, 0, OEMDEV_GATE_NONE},
    {"WmkInfo.szKey", 2556, 0, 0, OEMDEV_FIELD_CHAR, 32, OEMDEV_GATE_NONE},
    {"WmkInfo.szWmkTitle", 2588, 0, 0, OEMDEV_FIELD_WCHAR, 32, OEMDEV_GATE_NONE},
    {"WmkInfo.szWmkStr", 2652, 0, 0, OEMDEV_FIELD_WCHAR, 129, OEMDEV_GATE_NONE},
    {"WmkInfo.szFontName", 2910, 0, 0, OEMDEV_FIELD_WCHAR, 32, OEMDEV_GATE_NONE},
    {"WmkInfo.nStyle", 2974, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"WmkInfo.wSize", 2976, 0, 0, OEMDEV_FIELD_U16, 0, OEMDEV_GATE_NONE},
    {"WmkInfo.crColor", 2978, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"WmkInfo.nAngle", 2982, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"WmkInfo.ptWmkPos.x", 2984, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"WmkInfo.ptWmkPos.y", 2988, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"WmkInfo.ptStrPOS.x", 2992, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"WmkInfo.ptStrPOS.y", 2996, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"WmkInfo.wFrame", 3000, 0, 0, OEMDEV_FIELD_U16, 0, OEMDEV_GATE_NONE},
    {"WmkInfo.bBkGrnd", 3002, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"WmkInfo.bFstPg", 3003, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"WmkInfo.bMultiStamp", 3004, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bHeadFooter", 3005, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bNumbering", 3006, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nNumberingType", 3007, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nNumberingDensity", 3008, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nNumberingColor", 3009, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nNumberingMode", 3010, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nNumberingStartNum", 3012, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"bDateStamp", 3014, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nDateStampType", 3015, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nDateStampMode", 3016, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bPageStamp", 3017, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nPageStampMode", 3018, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nPageStampStartPage", 3020, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nPageStampStartNum", 3022, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nHFE_DevSetting", 3024, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"bHFE_PrintHeader", 3026, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bHFE_PrintFooter", 3027, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"dwHFE_StartNumber", 3028, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"bHFE_Digit", 3032, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nHFE_PagetoPrint", 3033, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nHFE_TextColor", 3034, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nHFE_HeaderPos", 3036, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nHFE_FooterPos", 3037, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bCopyProtect", 3038, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nCSE_CopyProtectOp", 3039, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bStamp", 3116, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nStampType", 3117, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nFixedStamp", 3118, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nRecordStamp", 3119, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bTimeDate", 3120, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nDateFormat", 3121, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nTimeFormat", 3122, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nPattern", 3123, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nPatternSize", 3124, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nAngle", 3126, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"bSerialNo", 3128, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bDistributionNumber", 3129, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bJobNumber", 3130, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bCompositeMethod", 3131, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nCPE_CP_Placement", 3132, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nCPE_SS_Placement", 3133, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nBackPattern", 3134, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nCPE_CP_Color", 3136, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nCPE_CP_Density", 3138, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nCPE_CP_Contrast", 3140, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nCPE_SS_Color", 3142, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nCPE_SS_Density", 3144, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"DateTimePageNo.bDateTime", 3146, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"DateTimePageNo.nDT_PagetoPrint", 3147, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"DateTimePageNo.nDT_Color", 3149, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"DateTimePageNo.nDT_Position", 3151, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"DateTimePageNo.bPageNo", 3155, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"DateTimePageNo.nPN_StartPage", 3156, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"DateTimePageNo.nPN_StartNum", 3160, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"DateTimePageNo.nPN_ChapterNum", 3164, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"DateTimePageNo.bPN_PageNumFormat", 3168, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"DateTimePageNo.bPN_PrintCoverCK", 3169, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"DateTimePageNo.nPN_PrintCover", 3170, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"DateTimePageNo.nPN_PrintNumColor", 3172, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"DateTimePageNo.nPN_PrintNumPos", 3174, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"DateTimePageNo.bNumberingPRN", 3189, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"DateTimePageNo.nNM_StartNumPRN", 3190, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"DateTimePageNo.nNM_DensityPRN", 3192, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"DateTimePageNo.nNM_TextSizePRN", 3194, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"CP_DateTime.wDateFormat", 3196, 0, 0, OEMDEV_FIELD_U16, 0, OEMDEV_GATE_NONE},
    {"CP_DateTime.bTimeFormat", 3198, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"CP_DateTime.wTimeFormat", 3202, 0, 0, OEMDEV_FIELD_U16, 0, OEMDEV_GATE_NONE},
    {"DPE_DateTime.wDateFormat", 3204, 0, 0, OEMDEV_FIELD_U16, 0, OEMDEV_GATE_NONE},
    {"DPE_DateTime.bTimeFormat", 3206, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"DPE_DateTime.wTimeFormat", 3210, 0, 0, OEMDEV_FIELD_U16, 0, OEMDEV_GATE_NONE},
    {"dwStartNumber", 3212, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"bDigit", 3216, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"szCPText", 3220, 0, 0, OEMDEV_FIELD_WCHAR, 32, OEMDEV_GATE_NONE},
    {"szCPFontName", 3284, 0, 0, OEMDEV_FIELD_WCHAR, 32, OEMDEV_GATE_NONE},
    {"bOverlay", 3348, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nFormListPos", 3350, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"bCreateForm", 3352, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"szOvlFname_PS", 3354, 0, 0, OEMDEV_FIELD_WCHAR, 41, OEMDEV_GATE_NONE},
    {"dwOvlSrcType", 3436, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"nOverlay", 3440, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nFormLaying", 3441, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nOverlay_Switch_op", 3442, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nFormListPos2p", 3456, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"bEnable2p", 3458, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"DevOvlInfo.bDevOvlSurfacePrint", 3443, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"DevOvlInfo.DevOvlSurface.nDevOvlNo", 3444, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"DevOvlInfo.DevOvlSurface.nDevOvlColor", 3445, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"DevOvlInfo.DevOvlSurface.nDevOvlDensity", 3446, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"DevOvlInfo.DevOvlSurface.nDevOvlPlacement", 3447, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"DevOvlInfo.bDevOvlBackPrint", 3448, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"DevOvlInfo.DevOvlBack.nDevOvlNo", 3449, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"DevOvlInfo.DevOvlBack.nDevOvlColor", 3450, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"DevOvlInfo.DevOvlBack.nDevOvlDensity", 3451, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"DevOvlInfo.DevOvlBack.nDevOvlPlacement", 3452, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"DevOvlInfo.bDevOvlSameSurface", 3453, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"DevOvlInfo.nDevOvlPages", 3454, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nColorMode", 3473, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_FIXLIST},
    {"nColorMatch", 3474, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.nMatchSettings", 3479, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.nMatchType", 3480, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.MatchAll.nType", 3481, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.MatchAll.nBrightness", 3482, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.MatchAll.nContrast", 3483, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.MatchAll.nSaturation", 3484, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.BalanceAll.nCyan", 3485, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.BalanceAll.nMagenta", 3486, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.BalanceAll.nYellow", 3487, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.BalanceAll.nBlack", 3488, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.OthersAll.nPureBlack", 3489, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.OthersAll.nScreen", 3490, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.OthersAll.nSmoothing", 3491, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachText.Match.nType", 3493, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachText.Match.nBrightness", 3494, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachText.Match.nContrast", 3495, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachText.Match.nSaturation", 3496, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachText.Balance.nCyan", 3497, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachText.Balance.nMagenta", 3498, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachText.Balance.nYellow", 3499, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachText.Balance.nBlack", 3500, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachText.Others.nPureBlack", 3501, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachText.Others.nScreen", 3502, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachText.Others.nSmoothing", 3503, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachPhoto.Match.nType", 3505, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachPhoto.Match.nBrightness", 3506, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachPhoto.Match.nContrast", 3507, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachPhoto.Match.nSaturation", 3508, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachPhoto.Balance.nCyan", 3509, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachPhoto.Balance.nMagenta", 3510, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachPhoto.Balance.nYellow", 3511, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachPhoto.Balance.nBlack", 3512, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachPhoto.Others.nPureBlack", 3513, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachPhoto.Others.nScreen", 3514, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachPhoto.Others.nSmoothing", 3515, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachEtc.nMatchBalance", 3517, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachEtc.nScreenSmooth", 3518, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"ColorAdjustMFP.EachEtcType2.Match.nType", 3519, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_TYPE2},
    {"ColorAdjustMFP.EachEtcType2.Match.nBrightness", 3520, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_TYPE2},
    {"ColorAdjustMFP.EachEtcType2.Match.nContrast", 3521, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_TYPE2},
    {"ColorAdjustMFP.EachEtcType2.Match.nSaturation", 3522, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_TYPE2},
    {"ColorAdjustMFP.EachEtcType2.Balance.nCyan", 3523, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_TYPE2},
    {"ColorAdjustMFP.EachEtcType2.Balance.nMagenta", 3524, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_TYPE2},
    {"ColorAdjustMFP.EachEtcType2.Balance.nYellow", 3525, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_TYPE2},
    {"ColorAdjustMFP.EachEtcType2.Balance.nBlack", 3526, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_TYPE2},
    {"ColorAdjustMFP.EachEtcType2.Others.nPureBlack", 3527, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_TYPE2},
    {"ColorAdjustMFP.EachEtcType2.Others.nScreen", 3528, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_TYPE2},
    {"ColorAdjustMFP.EachEtcType2.Others.nSmoothing", 3529, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_TYPE2},
    {"nMonoDensity", 3531, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"nMonoBrightness", 3532, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"nMonoContrast", 3533, 0, 0, OEMDEV_FIELD_S8, 0, OEMDEV_GATE_NONE},
    {"nSelectTwoColors", 3534, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorICM.nMethod", 3535, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorICM.nIntent", 3536, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"byResolution", 3537, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nResoH", 3538, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nResoV", 3540, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nResoHV", 3542, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nBitsPixel", 3544, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"bAutoTrapping", 3562, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bBlackOverPrint", 3563, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nBlackOverPrint", 3564, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nColorPattern", 3546, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nCompressMode", 3547, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bGlossyMode", 3548, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bTonerSave", 3549, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bPoint4Char", 3550, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bDiminBarcode", 3551, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bColorSeparation", 3552, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bSmoothing", 3553, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bThinning", 3556, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nThinning", 3557, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bPrintBlack", 3558, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nPrintBlack", 3559, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bEdgeType", 3560, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nEdgeType", 3561, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorImage.nColorChg", 3565, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorImage.nScreen", 3566, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorImage.nMkBlack", 3567, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorImage.nDestProfile", 3568, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorChar.nColorChg", 3569, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorChar.nScreen", 3570, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorChar.nMkBlack", 3571, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorChar.nDestProfile", 3572, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorGraphics.nColorChg", 3573, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorGraphics.nScreen", 3574, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorGraphics.nMkBlack", 3575, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"ColorGraphics.nDestProfile", 3576, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nColorGraphics", 3577, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nSimProfileMode", 3578, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"SimProfile.szProfileName", 3580, 0, 0, OEMDEV_FIELD_WCHAR, 41, OEMDEV_GATE_NONE},
    {"SimProfile.szDownloadName", 3662, 0, 0, OEMDEV_FIELD_WCHAR, 41, OEMDEV_GATE_NONE},
    {"SimProfile.dwSrcType", 3744, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"nDestProfileMode", 3752, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"DestProfile.szProfileName", 3754, 0, 0, OEMDEV_FIELD_WCHAR, 41, OEMDEV_GATE_NONE},
    {"DestProfile.szDownloadName", 3836, 0, 0, OEMDEV_FIELD_WCHAR, 41, OEMDEV_GATE_NONE},
    {"DestProfile.dwSrcType", 3918, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"dwProfSrcType", 3928, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"nCommonRGBColor", 3932, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nImageRGBColor", 3934, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nCharRGBColor", 3936, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nGraphicsRGBColor", 3938, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"CharRGBSc.szProfileName", 3940, 0, 0, OEMDEV_FIELD_WCHAR, 41, OEMDEV_GATE_NONE},
    {"CharRGBSc.szDownloadName", 4022, 0, 0, OEMDEV_FIELD_WCHAR, 41, OEMDEV_GATE_NONE},
    {"CharRGBSc.dwSrcType", 4104, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"ImageRGBSc.szProfileName", 4112, 0, 0, OEMDEV_FIELD_WCHAR, 41, OEMDEV_GATE_NONE},
    {"ImageRGBSc.szDownloadName", 4194, 0, 0, OEMDEV_FIELD_WCHAR, 41, OEMDEV_GATE_NONE},
    {"ImageRGBSc.dwSrcType", 4276, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"GraphRGBSc.szProfileName", 4284, 0, 0, OEMDEV_FIELD_WCHAR, 41, OEMDEV_GATE_NONE},
    {"GraphRGBSc.szDownloadName", 4366, 0, 0, OEMDEV_FIELD_WCHAR, 41, OEMDEV_GATE_NONE},
    {"GraphRGBSc.dwSrcType", 4448, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"nCharDestColor", 4456, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nImageDestColor", 4458, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nGraphDestColor", 4460, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"CharDestSc.szProfileName", 4462, 0, 0, OEMDEV_FIELD_WCHAR, 41, OEMDEV_GATE_NONE},
    {"CharDestSc.szDownloadName", 4544, 0, 0, OEMDEV_FIELD_WCHAR, 41, OEMDEV_GATE_NONE},
    {"CharDestSc.dwSrcType", 4626, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"ImageDestSc.szProfileName", 4634, 0, 0, OEMDEV_FIELD_WCHAR, 41, OEMDEV_GATE_NONE},
    {"ImageDestSc.szDownloadName", 4716, 0, 0, OEMDEV_FIELD_WCHAR, 41, OEMDEV_GATE_NONE},
    {"ImageDestSc.dwSrcType", 4798, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"GraphDestSc.szProfileName", 4806, 0, 0, OEMDEV_FIELD_WCHAR, 41, OEMDEV_GATE_NONE},
    {"GraphDestSc.szDownloadName", 4888, 0, 0, OEMDEV_FIELD_WCHAR, 41, OEMDEV_GATE_NONE},
    {"GraphDestSc.dwSrcType", 4970, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"bImageEdgeEnhance", 4978, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bCharEdgeEnhance", 4979, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bGraphEdgeEnhance", 4980, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bMatchPaperColor", 4981, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nSimCMYKGray", 4982, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"nJpegCompressRatio", 4984, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nJpegSamplingRate", 4985, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nTTFont", 4986, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nFontDownLoad", 4987, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"SubTTFontName[%d]", 4988, 32, 27, OEMDEV_FIELD_CHAR, 32, OEMDEV_GATE_NONE},
    {"bySubPrnFontIndex[%d]", 5852, 1, 27, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"SubPrnFontName[%d]", 5879, 32, 27, OEMDEV_FIELD_CHAR, 32, OEMDEV_GATE_NONE},
    {"SubFontEntryNum", 6744, 0, 0, OEMDEV_FIELD_U16, 0, OEMDEV_GATE_NONE},
    {"SubTTFontNameNumber[%d]", 6748, 4, 27, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"bPPTRmvWhiteBkg", 6860, 0, 0, OEMDEV_FIELD_S32, 0, OEMDEV_GATE_NONE},
    {"bRectOutMode", 6864, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"b2ColorGradation", 6865, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bChkBlankRatio", 6866, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nChkBlankRatio", 6867, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"bDraftPrint", 3555, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nLowDensity", 7533, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"nSmoothing", 3554, 0, 0, OEMDEV_FIELD_U8, 0, OEMDEV_GATE_NONE},
    {"sizServerPaper.cx", 7534, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {"sizServerPaper.cy", 7536, 0, 0, OEMDEV_FIELD_S16, 0, OEMDEV_GATE_NONE},
    {nullptr, 0, 0, 0, 0, 0, 0},
};
// clang-format on

const DWORD OemDevKeyRowCount = sizeof(OemDevKeyTable) / sizeof(OemDevKeyTable[0]) - 1;

namespace {

// Gives the byte count of one numeric field, and OemDevFieldSize and WriteOemDevFieldValue both
// size their work by it. It has to agree with the number of bytes ReadOemDevFieldValue consumes
// for the same kind, or a value written to the record would not read back whole. A new kind
// narrower than four bytes therefore needs a case here and another in the reader.
DWORD Width(BYTE kind) {
  switch (kind) {
    // Signedness plays no part in the width, so the signed and unsigned kinds share a result. They
    // differ only in ReadOemDevFieldValue, which decides whether the top bit is extended.
    case OEMDEV_FIELD_U8:
    case OEMDEV_FIELD_S8:
      return 1;
    case OEMDEV_FIELD_U16:
    case OEMDEV_FIELD_S16:
      return 2;
    // OEMDEV_FIELD_S32 has no case of its own and lands here. The two text kinds would land here
    // as well, although four bytes says nothing about their length, which is why OemDevFieldSize
    // deals with them before it calls this function.
    default:
      return 4;
  }
}

}  // namespace

// Builds the value from single bytes, lowest byte first, instead of casting p to a wider pointer.
// The table places wide fields at odd offsets, for example a 16-bit one at 89 and a 32-bit one at
// 167, so p need not be aligned, and the result does not depend on the byte order of the machine.
// The caller must pass a pointer to at least as many readable bytes as the kind is wide. It is
// meant for numeric kinds: a text kind would be read as its first four bytes.
LONG ReadOemDevFieldValue(const BYTE* p, BYTE kind) {
  switch (kind) {
    case OEMDEV_FIELD_U8:
      // Zero-extends, so a stored byte 0xFF comes back as 255.
      return p[0];
    case OEMDEV_FIELD_S8:
      // The cast to signed char has to come before the widening to LONG, because BYTE is unsigned.
      // With it a stored 0xFF gives -1, and without it the same byte would give 255, which would
      // turn a small negative adjustment into a large positive one.
      return LONG(static_cast<signed char>(p[0]));
    case OEMDEV_FIELD_U16:
      // The shift is done in int, where two bytes fit with room to spare, and the WORD step keeps
      // the result unsigned. The bytes 40 9C (hex) make 0x9C40 and return 40000.
      return LONG(WORD(p[0] | (p[1] << 8)));
    case OEMDEV_FIELD_S16:
      // Takes the same two bytes as the unsigned case, then passes them through SHORT so that bit
      // 15 becomes the sign. The bytes 40 9C, which read as 40000 when unsigned, come back here as
      // -25536, and FE FF comes back as -2.
      return LONG(SHORT(WORD(p[0] | (p[1] << 8))));
    default: {
      // Each byte is widened to DWORD before it is shifted. Left as int, a top byte of 0x80 or
      // more shifted by 24 would run into the sign bit. The bytes 78 56 34 12 (hex) combine to
      // 0x12345678.
      DWORD v = DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
      return LONG(v);
    }
  }
}

// Counterpart of ReadOemDevFieldValue: it stores the low bytes of the value, lowest first, and
// touches exactly Width(kind) bytes, so neighbouring fields stay as they were. There is no range
// check. A value too big for the field loses its upper bytes, so 300 (0x12C) written to a one-byte
// field is stored as 0x2C, which is 44. A caller that needs to refuse such values must test them
// first. As in the reader, p may be unaligned, and a text kind would be handled as four bytes.
void WriteOemDevFieldValue(BYTE* p, BYTE kind, LONG value) {
  // Works on an unsigned copy so that the right shifts below bring in zero bits and do not depend
  // on how a negative number is shifted. The bit pattern is kept, so -2 in a 16-bit field becomes
  // the bytes FE FF, which the signed read turns back into -2.
  DWORD v = DWORD(value);
  // The width is at most four, so the largest shift is 24 bits and stays within a DWORD. The BYTE
  // cast drops everything above the byte wanted in each round.
  for (DWORD i = 0; i < Width(kind); ++i) p[i] = BYTE(v >> (8 * i));
}

// Returns the bytes taken by one field, text or numeric. For a row that stands for an array this
// is the size of a single entry's field, not of the whole array and not the distance between
// entries: the nValue row of PTInfoEach gives 4, although its entries lie 45 bytes apart. The row
// is dereferenced without a test, so pRow must not be null.
DWORD OemDevFieldSize(const OemDevKeyRow* pRow) {
  // The capacity of wide text is counted in characters of two bytes each, so it is doubled to get
  // bytes. The szChapterPage row has capacity 512, which makes 1024 bytes; starting at 1412 it
  // ends at 2436, exactly where nDuplex begins. The same sum is a handy check when a row is added
  // or moved.
  if (pRow->kind == OEMDEV_FIELD_WCHAR) return DWORD(pRow->capacity) * 2;
  // Narrow text takes one byte per character, so the capacity already is the size. The
  // szVEUserName row has 193 at offset 848 and so reaches 1041, the offset of szVEUserKey.
  if (pRow->kind == OEMDEV_FIELD_CHAR) return pRow->capacity;
  // Only numeric kinds get this far. Their capacity column is 0 in the table and is not looked at,
  // as the width follows from the kind alone.
  return Width(pRow->kind);
}

// Writes the key text of a row, putting n in decimal where the name has %d, so the nValue row of
// PTInfoEach with n = 3 gives "PTInfoEach[3].nValue". A name without the mark is copied as it is
// and n is ignored. n is not compared with the row's count; staying below it is up to the caller,
// and only then will FindOemDevKey lead back from the text to the same row and entry. cchOut
// counts characters, including the terminator. When the result is FALSE the buffer may hold an
// unterminated beginning of the key and must not be used as a string.
BOOL FormatOemDevKey(const OemDevKeyRow* pRow, DWORD n, LPWSTR pszOut, DWORD cchOut) {
  // The row is tested before its name, since the name is read through it. The test on the name
  // also turns away the closing row of the table, whose name is null. A zero cchOut has to be
  // refused here because the final terminator is stored without a further check and needs at least
  // one character of room.
  if (!pRow || !pRow->name || !pszOut || !cchOut) return FALSE;
  DWORD at = 0;
  // The name is expanded by hand, one narrow character at a time, since the output is wide and %d
  // is the only mark with a meaning. Any other character, including a percent sign followed by
  // something else, is copied through.
  for (const char* p = pRow->name; *p; ++p) {
    // Looking at p[1] stays inside the string even when the percent sign is the last character,
    // because p[1] is then the terminator.
    if (p[0] == '%' && p[1] == 'd') {
      // A 32-bit DWORD has at most ten decimal digits (4294967295), so twelve places hold any n.
      // The digits are not terminated; count says how many are there.
      WCHAR digits[12];
      DWORD count = 0;
      DWORD v = n;
      // Division yields the digits from the last to the first: for n = 26 the array receives '6'
      // and then '2'. The test stands at the end of the loop so that n = 0 still produces one
      // digit; with the test at the top, entry 0 would come out as empty brackets, a form that
      // FindOemDevKeyA does not accept.
      do {
        digits[count++] = WCHAR(u'0' + v % 10);
        v /= 10;
      } while (v);
      // Runs through the array backwards to restore the reading order, so that '6', '2' goes out
      // as "26". The space check is made for every digit, because the number may be what overruns
      // the buffer.
      while (count) {
        // One place is always held back for the terminator. For a four-letter key such as "bNup",
        // a cchOut of 5 is enough, while with 4 the last letter is refused, since at is 3 and 3 +
        // 1 is not below 4.
        if (at + 1 >= cchOut) return FALSE;
        pszOut[at++] = digits[--count];
      }
      // Moves onto the 'd', and the loop's own increment then steps past it. Without this line the
      // letter would be copied into the key after the number.
      ++p;
      continue;
    }
    if (at + 1 >= cchOut) return FALSE;
    // Going through unsigned char keeps a character above 0x7F from being sign-extended to a value
    // such as 0xFFE9 where plain char is signed. The names now in the table are plain ASCII and
    // come out the same either way.
    pszOut[at++] = WCHAR(static_cast<unsigned char>(*p));
  }
  // There is room for this store: cchOut is at least 1 on entry, and the checks above never let at
  // grow beyond cchOut - 1.
  pszOut[at] = 0;
  return TRUE;
}

// Wide-character entry to the lookup. It narrows the key into a local buffer and leaves the
// matching to FindOemDevKeyA, so both forms follow the same rules. A null key, a key of more than
// 127 characters or one with a character outside 0x20 to 0x7E gives nullptr straight away, and
// *pEntry is then left as it was.
const OemDevKeyRow* FindOemDevKey(LPCWSTR pszKey, DWORD* pEntry) {
  if (!pszKey) return nullptr;
  // Sized well above the longest name in the table, which is under 50 characters, so a key too
  // long for the buffer could not have matched a row in any case. If much longer names are added,
  // this size has to grow with them.
  CHAR ascii[128];
  DWORD n = 0;
  for (; pszKey[n]; ++n) {
    // The length test comes first and keeps the last place free for the terminator: at n = 127 a
    // further character is refused. The range test makes the narrowing below lossless. Without it
    // a character such as 0x0162 would lose its upper byte, turn into 0x62, the letter 'b', and
    // let a foreign key pass for a real one.
    if (n + 1 >= sizeof ascii || pszKey[n] > 0x7E || pszKey[n] < 0x20) return nullptr;
    ascii[n] = CHAR(pszKey[n]);
  }
  ascii[n] = 0;
  return FindOemDevKeyA(ascii, pEntry);
}

// Searches the table from the top and returns the first row whose name fits the key; the
// comparison is exact and case-sensitive. For an array row the number in the key is returned
// through pEntry, and for a plain row the entry is 0. pEntry may be null if the caller has no use
// for it, and it is written only when a row is found. The result points into the constant table,
// so it stays valid and must not be freed. An empty key matches nothing, since no row has an empty
// name.
const OemDevKeyRow* FindOemDevKeyA(LPCSTR pszKey, DWORD* pEntry) {
  if (!pszKey) return nullptr;
  size_t length = std::strlen(pszKey);
  // The closing row with its null name is what ends the walk, not OemDevKeyRowCount. New rows must
  // therefore go in front of that one, and it must stay last.
  for (const OemDevKeyRow* row = OemDevKeyTable; row->name; ++row) {
    // A count of 0 marks a plain field, whose name has to equal the whole key.
    if (!row->count) {
      if (std::strcmp(row->name, pszKey) == 0) {
        // Sets the entry for plain fields too, so a caller can use it without first asking which
        // sort of row came back, and no index from an earlier lookup is left in it.
        if (pEntry) *pEntry = 0;
        return row;
      }
      continue;
    }
    // The result is used without a null test, so every row with a nonzero count must have %d in
    // its name. The array rows of the table all do.
    const char* mark = std::strstr(row->name, "%d");
    // Splits the name around the mark; the 2 skips the mark itself. For "PTInfoEach[%d].nValue"
    // the head is "PTInfoEach[" with 11 characters and the tail is "].nValue" with 8.
    size_t head = size_t(mark - row->name), tail = std::strlen(mark + 2);
    // The length test must stay first. It demands at least one character between head and tail, so
    // "PTInfoEach[].nValue" with 19 characters fails against 11 + 8, and it guarantees that length
    // - tail cannot wrap below zero in the last comparison. That comparison runs to the end of the
    // key, so nothing may follow the tail. A mismatch only moves on to the next row, as several
    // rows share a head: the six PTInfoEach rows differ in their tails alone.
    if (length <= head + tail || std::strncmp(pszKey, row->name, head) != 0 ||
        std::strcmp(pszKey + length - tail, mark + 2) != 0)
      continue;
    // Whatever lies between head and tail should be the number. For "PTInfoEach[7].nValue" this is
    // 20 - 11 - 8 = 1 character, starting at key position 11. The length test above ensures that
    // it is at least 1.
    size_t digits = length - head - tail;
    const char* d = pszKey + head;
    // Accepts one spelling per entry, the one FormatOemDevKey produces: "7" is fine, "07" is not,
    // and a lone "0" is allowed because the leading-zero rule applies only to longer numbers. The
    // limit of three digits keeps the index at 999 or less, so the sum below cannot overflow. The
    // largest count in the table is 27; an array of more than 1000 entries would need a higher
    // limit.
    if (digits > 3 || (digits > 1 && d[0] == '0')) continue;
    DWORD index = 0;
    bool number = true;
    for (size_t i = 0; i < digits; ++i) {
      // A character that is not a digit, such as a minus sign or a space, only clears the flag and
      // the loop carries on. The index computed from it is meaningless by then, but it is thrown
      // away by the test after the loop.
      if (d[i] < '0' || d[i] > '9') number = false;
      index = index * 10 + DWORD(d[i] - '0');
    }
    // The count is exclusive: with 10 entries, 9 is the last one accepted and
    // "PTInfoEach[10].nValue" is turned down. This bound keeps an entry inside its array. In the
    // table the entries of PTInfoEach are 45 bytes apart, so entry 9 of nPaperPrePunched lies at
    // 224 + 9 * 45 = 629, right before nCopies at 630, and an entry 10 would fall on other fields.
    if (!number || index >= row->count) continue;
    if (pEntry) *pEntry = index;
    return row;
  }
  // Reached when no row fits, which includes a key with a known name but a malformed or too large
  // entry number. The caller cannot tell these cases apart from the result.
  return nullptr;
}
