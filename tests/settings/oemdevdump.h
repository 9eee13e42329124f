// A readable dump of a private settings record: every named field as "name = value" in record
// order, from a table of the record's fields (name, offset, width, kind). The golden file of the
// shipped model's default record is such a dump.
#pragma once

#include <zplat/paths.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "settings/oemdev.h"

namespace settings_test {

// Turns a settings record into text by walking a table of byte offsets rather than the record's
// C++ members. DumpOemDev takes each row in turn, finds the field's bytes and lets the row's kind
// choose how they are decoded; small helpers read integers, narrow and wide strings and tray
// entries from raw bytes. Most rows give one line, while array rows give one line per element.
// Nothing is shared between calls, and the output depends only on the record and the table, so two
// dumps can be compared as text.
enum FieldKind { F_S1, F_S2, F_S4, F_U1, F_U2, F_U4, F_U8, F_CHAR, F_WCHAR, F_BYTES, F_TRAY, F_PROFILE, F_COLADJ,
                 F_CHAR32X27, F_U1X27, F_S4X27 };
// One row of the table. Offset and width are in bytes, also for wide text: szJobName has width
// 130, which is 65 UTF-16 units. For the integer kinds the width sets how many bytes are read and
// the kind only decides the sign, so both must agree with the record.
struct OemDevField {
  const char* name;
  int offset;
  int width;
  FieldKind kind;
};
// The offsets are literal numbers, not derived from OEMDEV, so the compiler does not notice when
// the record's layout changes: inserting a field means correcting each row after it. Bytes that no
// row covers do not appear in the dump; nOrientation ends at 73 and nPaperSize starts at 74, so
// byte 73 is left out. The order of the rows is the order of the lines, and the names are printed
// as written, so renaming or moving a row changes the text that a golden file is compared with.
const OemDevField kOemDevFields[] = {
    {"dwSize", 0, 4, F_U4},
    {"dwSignature", 4, 4, F_U4},
    {"dwVersion", 8, 4, F_U4},
    {"dwOemDevSize", 12, 4, F_U4},
    {"szModelName", 16, 16, F_CHAR},
    {"szPDLName", 32, 16, F_CHAR},
    {"bPassthruOff", 52, 4, F_S4},
    {"hPrinter", 64, 8, F_U8},
    {"nOrientation", 72, 1, F_U1},
    {"nPaperSize", 74, 2, F_S2},
    {"sizPaper.cx", 76, 2, F_S2},
    {"sizPaper.cy", 78, 2, F_S2},
    {"rcMargin.left", 80, 2, F_S2},
    {"rcMargin.top", 82, 2, F_S2},
    {"rcMargin.right", 84, 2, F_S2},
    {"rcMargin.bottom", 86, 2, F_S2},
    {"byUnitInUserDefPaper", 88, 1, F_U1},
    {"sizInUserDefPaperMM.cx", 89, 2, F_S2},
    {"sizInUserDefPaperMM.cy", 91, 2, F_S2},
    {"sizInUserDefPaperIN.cx", 96, 4, F_S4},
    {"sizInUserDefPaperIN.cy", 100, 4, F_S4},
    {"nOutPaperSize", 104, 2, F_S2},
    {"sizOutPaper.cx", 106, 2, F_S2},
    {"sizOutPaper.cy", 108, 2, F_S2},
    {"byUnitOutUserDefPaper", 110, 1, F_U1},
    {"sizOutUserDefPaperMM.cx", 111, 2, F_S2},
    {"sizOutUserDefPaperMM.cy", 113, 2, F_S2},
    {"sizOutUserDefPaperIN.cx", 116, 4, F_S4},
    {"sizOutUserDefPaperIN.cy", 120, 4, F_S4},
    {"bScaleAuto", 124, 1, F_U1},
    {"nScale", 126, 2, F_S2},
    {"nDefaultSource", 128, 2, F_S2},
    {"nMediaType", 130, 2, F_S2},
    {"PTInfoAuto", 135, 45, F_TRAY},
    {"PTInfoEach[i]", 180, 450, F_TRAY},
    {"nCopies", 630, 2, F_U2},
    {"bCollate", 632, 1, F_U1},
    {"bJobOffset", 633, 1, F_U1},
    {"nPrintPosition", 634, 1, F_U1},
    {"nOutputMethod", 635, 1, F_U1},
    {"nJobNameMode", 636, 1, F_U1},
    {"szJobName", 638, 130, F_WCHAR},
    {"bHidePassword", 768, 1, F_U1},
    {"abySecurePrintPass", 769, 73, F_BYTES},
    {"nSecurePrintPassLen", 842, 2, F_S2},
    {"bPaperOption1", 844, 1, F_U1},
    {"bPaperOption2", 845, 1, F_U1},
    {"bUserAuth", 846, 1, F_U1},
    {"nBoxHoldType", 847, 1, F_U1},
    {"szVEUserName", 848, 193, F_CHAR},
    {"szVEUserKey", 1041, 73, F_CHAR},
    {"bAccountTrack", 1114, 1, F_U1},
    {"szVESectionName", 1115, 9, F_CHAR},
    {"szVESectionKey", 1124, 17, F_CHAR},
    {"nServerSetting", 1142, 2, F_S2},
    {"szTreeDomainName", 1144, 162, F_WCHAR},
    {"szExpenseCode", 1306, 18, F_WCHAR},
    {"abyExpenseCodePass", 1324, 73, F_BYTES},
    {"nExpenseCodePassLen", 1398, 2, F_S2},
    {"bNup", 1403, 1, F_U1},
    {"nNup", 1404, 1, F_U1},
    {"nPageLayout", 1405, 1, F_U1},
    {"bNupBorder_ui", 1406, 1, F_U1},
    {"bPageBorder", 1407, 1, F_U1},
    {"nPosterMarginLine", 1408, 1, F_U1},
    {"bRotate180", 1409, 1, F_U1},
    {"bStopBlankPaper", 1410, 1, F_U1},
    {"bChapterMode", 1411, 1, F_U1},
    {"szChapterPage", 1412, 1024, F_WCHAR},
    {"nDuplex", 2436, 1, F_U1},
    {"bMusenToji", 2437, 1, F_U1},
    {"nBookletOrder", 2438, 1, F_U1},
    {"bBookletBorder", 2439, 1, F_U1},
    {"bPrintOrder", 2440, 1, F_U1},
    {"byNupPages", 2441, 1, F_U1},
    {"byNupOrder", 2442, 1, F_U1},
    {"bNupBorder", 2443, 1, F_U1},
    {"byPosterPages", 2444, 1, F_U1},
    {"bPosterBorder", 2445, 1, F_U1},
    {"byBookletOrder", 2446, 1, F_U1},
    {"wBookletSheets", 2448, 2, F_U2},
    {"wBookletMargin", 2450, 2, F_U2},
    {"bBinding", 2452, 1, F_U1},
    {"nBinding", 2453, 1, F_U1},
    {"bBindingSame", 2454, 1, F_U1},
    {"byBindingUnit", 2455, 1, F_U1},
    {"nBindingUp", 2456, 2, F_S2},
    {"nBindingDown", 2458, 2, F_S2},
    {"nBindingUp_Inch", 2460, 2, F_S2},
    {"nBindingDown_Inch", 2462, 2, F_S2},
    {"nBindingMode", 2464, 1, F_U1},
    {"bImgShift", 2465, 1, F_U1},
    {"byImageShiftUnit", 2466, 1, F_U1},
    {"nFrontImgShiftX", 2468, 2, F_S2},
    {"nFrontImgShiftY", 2470, 2, F_S2},
    {"nBackImgShiftX", 2472, 2, F_S2},
    {"nBackImgShiftY", 2474, 2, F_S2},
    {"nFrontImgShiftX_Inch", 2476, 2, F_S2},
    {"nFrontImgShiftY_Inch", 2478, 2, F_S2},
    {"nBackImgShiftX_Inch", 2480, 2, F_S2},
    {"nBackImgShiftY_Inch", 2482, 2, F_S2},
    {"nFrontImgShiftGap", 2484, 2, F_S2},
    {"nFrontImgShiftOutOfs", 2486, 2, F_S2},
    {"nBackImgShiftGap", 2488, 2, F_S2},
    {"nBackImgShiftOutOfs", 2490, 2, F_S2},
    {"bStaple", 2492, 1, F_U1},
    {"nStapleMode", 2493, 1, F_U1},
    {"bPunch", 2494, 1, F_U1},
    {"nPunchNum", 2495, 1, F_U1},
    {"nOutBin", 2496, 2, F_S2},
    {"nOutputMode", 2498, 1, F_U1},
    {"bCenterStapleFold", 2499, 1, F_U1},
    {"bCenterErase", 2500, 1, F_U1},
    {"bFolding", 2501, 1, F_U1},
    {"nFoldingMode", 2502, 1, F_U1},
    {"bTrim", 2503, 1, F_U1},
    {"bLayout", 2504, 1, F_U1},
    {"nLayoutMode", 2505, 1, F_U1},
    {"bPageLoop", 2506, 1, F_U1},
    {"nPageLoopNum", 2508, 2, F_S2},
    {"bPileMode", 2512, 1, F_U1},
    {"bTandem", 2513, 1, F_U1},
    {"bPerfectBinding", 2514, 1, F_U1},
    {"bTABImageShift", 2515, 1, F_U1},
    {"bPaperArrangement", 2516, 1, F_U1},
    {"nCoverMode", 2517, 1, F_U1},
    {"nCoverTray", 2518, 1, F_U1},
    {"bCoverDuplex", 2519, 1, F_U1},
    {"bCoverTrim", 2520, 1, F_U1},
    {"nSpinWidth_mm", 2522, 2, F_S2},
    {"nTABWidth_mm", 2524, 2, F_S2},
    {"bFrontCover", 2526, 1, F_U1},
    {"nFrontCoverMode", 2527, 1, F_U1},
    {"nFrontCoverTray", 2528, 2, F_S2},
    {"bBackCover", 2530, 1, F_U1},
    {"nBackCoverMode", 2531, 1, F_U1},
    {"nBackCoverTray", 2532, 2, F_S2},
    {"bOHP", 2534, 1, F_U1},
    {"nOHPMode", 2535, 1, F_U1},
    {"nOHPTray", 2536, 2, F_S2},
    {"CoverPrinter.bSeparator", 2538, 1, F_U1},
    {"CoverPrinter.nSeparatorMode", 2539, 1, F_U1},
    {"CoverPrinter.nSeparatorTray", 2540, 2, F_S2},
    {"CoverPrinter.nSeparatorPageSource", 2542, 1, F_U1},
    {"bWmk", 2553, 1, F_U1},
    {"wWmkListPos", 2554, 2, F_U2},
    {"WmkInfo.szKey", 2556, 32, F_CHAR},
    {"WmkInfo.szWmkTitle", 2588, 64, F_WCHAR},
    {"WmkInfo.szWmkStr", 2652, 258, F_WCHAR},
    {"WmkInfo.szFontName", 2910, 64, F_WCHAR},
    {"WmkInfo.nStyle", 2974, 2, F_S2},
    {"WmkInfo.wSize", 2976, 2, F_U2},
    {"WmkInfo.crColor", 2978, 4, F_S4},
    {"WmkInfo.nAngle", 2982, 2, F_S2},
    {"WmkInfo.ptWmkPos.x", 2984, 4, F_S4},
    {"WmkInfo.ptWmkPos.y", 2988, 4, F_S4},
    {"WmkInfo.ptStrPOS.x", 2992, 4, F_S4},
    {"WmkInfo.ptStrPOS.y", 2996, 4, F_S4},
    {"WmkInfo.wFrame", 3000, 2, F_U2},
    {"WmkInfo.bBkGrnd", 3002, 1, F_U1},
    {"WmkInfo.bFstPg", 3003, 1, F_U1},
    {"WmkInfo.bMultiStamp", 3004, 1, F_U1},
    {"bHeadFooter", 3005, 1, F_U1},
    {"bNumbering", 3006, 1, F_U1},
    {"nNumberingType", 3007, 1, F_U1},
    {"nNumberingDensity", 3008, 1, F_U1},
    {"nNumberingColor", 3009, 1, F_U1},
    {"nNumberingMode", 3010, 1, F_U1},
    {"nNumberingStartNum", 3012, 2, F_S2},
    {"bDateStamp", 3014, 1, F_U1},
    {"nDateStampType", 3015, 1, F_U1},
    {"nDateStampMode", 3016, 1, F_U1},
    {"bPageStamp", 3017, 1, F_U1},
    {"nPageStampMode", 3018, 1, F_U1},
    {"nPageStampStartPage", 3020, 2, F_S2},
    {"nPageStampStartNum", 3022, 2, F_S2},
    {"nHFE_DevSetting", 3024, 2, F_S2},
    {"bHFE_PrintHeader", 3026, 1, F_U1},
    {"bHFE_PrintFooter", 3027, 1, F_U1},
    {"dwHFE_StartNumber", 3028, 4, F_S4},
    {"bHFE_Digit", 3032, 1, F_U1},
    {"nHFE_PagetoPrint", 3033, 1, F_U1},
    {"nHFE_TextColor", 3034, 2, F_S2},
    {"nHFE_HeaderPos", 3036, 1, F_U1},
    {"nHFE_FooterPos", 3037, 1, F_U1},
    {"bCopyProtect", 3038, 1, F_U1},
    {"nCSE_CopyProtectOp", 3039, 1, F_U1},
    {"szCSE_Password", 3040, 73, F_BYTES},
    {"wCSE_PasswordLen", 3114, 2, F_U2},
    {"bStamp", 3116, 1, F_U1},
    {"nStampType", 3117, 1, F_U1},
    {"nFixedStamp", 3118, 1, F_U1},
    {"nRecordStamp", 3119, 1, F_U1},
    {"bTimeDate", 3120, 1, F_U1},
    {"nDateFormat", 3121, 1, F_U1},
    {"nTimeFormat", 3122, 1, F_U1},
    {"nPattern", 3123, 1, F_U1},
    {"nPatternSize", 3124, 1, F_U1},
    {"nAngle", 3126, 2, F_S2},
    {"bSerialNo", 3128, 1, F_U1},
    {"bDistributionNumber", 3129, 1, F_U1},
    {"bJobNumber", 3130, 1, F_U1},
    {"bCompositeMethod", 3131, 1, F_U1},
    {"nCPE_CP_Placement", 3132, 1, F_U1},
    {"nCPE_SS_Placement", 3133, 1, F_U1},
    {"nBackPattern", 3134, 1, F_U1},
    {"nCPE_CP_Color", 3136, 2, F_S2},
    {"nCPE_CP_Density", 3138, 2, F_S2},
    {"nCPE_CP_Contrast", 3140, 2, F_S2},
    {"nCPE_SS_Color", 3142, 2, F_S2},
    {"nCPE_SS_Density", 3144, 2, F_S2},
    {"DateTimePageNo.bDateTime", 3146, 1, F_U1},
    {"DateTimePageNo.nDT_PagetoPrint", 3147, 2, F_S2},
    {"DateTimePageNo.nDT_Color", 3149, 2, F_S2},
    {"DateTimePageNo.nDT_Position", 3151, 2, F_S2},
    {"DateTimePageNo.bPageNo", 3155, 1, F_U1},
    {"DateTimePageNo.nPN_StartPage", 3156, 4, F_S4},
    {"DateTimePageNo.nPN_StartNum", 3160, 4, F_S4},
    {"DateTimePageNo.nPN_ChapterNum", 3164, 4, F_S4},
    {"DateTimePageNo.bPN_PageNumFormat", 3168, 1, F_U1},
    {"DateTimePageNo.bPN_PrintCoverCK", 3169, 1, F_U1},
    {"DateTimePageNo.nPN_PrintCover", 3170, 2, F_S2},
    {"DateTimePageNo.nPN_PrintNumColor", 3172, 2, F_S2},
    {"DateTimePageNo.nPN_PrintNumPos", 3174, 2, F_S2},
    {"DateTimePageNo.bNumberingPRN", 3189, 1, F_U1},
    {"DateTimePageNo.nNM_StartNumPRN", 3190, 2, F_S2},
    {"DateTimePageNo.nNM_DensityPRN", 3192, 2, F_S2},
    {"DateTimePageNo.nNM_TextSizePRN", 3194, 2, F_S2},
    {"CP_DateTime.wDateFormat", 3196, 2, F_U2},
    {"CP_DateTime.bTimeFormat", 3198, 4, F_S4},
    {"CP_DateTime.wTimeFormat", 3202, 2, F_U2},
    {"DPE_DateTime.wDateFormat", 3204, 2, F_U2},
    {"DPE_DateTime.bTimeFormat", 3206, 4, F_S4},
    {"DPE_DateTime.wTimeFormat", 3210, 2, F_U2},
    {"dwStartNumber", 3212, 4, F_S4},
    {"bDigit", 3216, 4, F_S4},
    {"szCPText", 3220, 64, F_WCHAR},
    {"szCPFontName", 3284, 64, F_WCHAR},
    {"bOverlay", 3348, 1, F_U1},
    {"nFormListPos", 3350, 2, F_S2},
    {"bCreateForm", 3352, 1, F_U1},
    {"szOvlFname_PS", 3354, 82, F_WCHAR},
    {"dwOvlSrcType", 3436, 4, F_S4},
    {"nOverlay", 3440, 1, F_U1},
    {"nFormLaying", 3441, 1, F_U1},
    {"nOverlay_Switch_op", 3442, 1, F_U1},
    {"DevOvlInfo.bDevOvlSurfacePrint", 3443, 1, F_U1},
    {"DevOvlInfo.DevOvlSurface.nDevOvlNo", 3444, 1, F_U1},
    {"DevOvlInfo.DevOvlSurface.nDevOvlColor", 3445, 1, F_U1},
    {"DevOvlInfo.DevOvlSurface.nDevOvlDensity", 3446, 1, F_U1},
    {"DevOvlInfo.DevOvlSurface.nDevOvlPlacement", 3447, 1, F_U1},
    {"DevOvlInfo.bDevOvlBackPrint", 3448, 1, F_U1},
    {"DevOvlInfo.DevOvlBack.nDevOvlNo", 3449, 1, F_U1},
    {"DevOvlInfo.DevOvlBack.nDevOvlColor", 3450, 1, F_U1},
    {"DevOvlInfo.DevOvlBack.nDevOvlDensity", 3451, 1, F_U1},
    {"DevOvlInfo.DevOvlBack.nDevOvlPlacement", 3452, 1, F_U1},
    {"DevOvlInfo.bDevOvlSameSurface", 3453, 1, F_U1},
    {"DevOvlInfo.nDevOvlPages", 3454, 1, F_U1},
    {"nFormListPos2p", 3456, 2, F_S2},
    {"bEnable2p", 3458, 1, F_U1},
    {"nColorMode", 3473, 1, F_U1},
    {"nColorMatch", 3474, 1, F_U1},
    {"ColorAdjustMFP.nMatchSettings", 3479, 1, F_U1},
    {"ColorAdjustMFP.nMatchType", 3480, 1, F_U1},
    {"ColorAdjustMFP.MatchAll..OthersAll", 3481, 11, F_COLADJ},
    {"ColorAdjustMFP.EachText", 3493, 11, F_COLADJ},
    {"ColorAdjustMFP.EachPhoto", 3505, 11, F_COLADJ},
    {"ColorAdjustMFP.EachEtc.nMatchBalance", 3517, 1, F_S1},
    {"ColorAdjustMFP.EachEtc.nScreenSmooth", 3518, 1, F_S1},
    {"ColorAdjustMFP.EachEtcType2", 3519, 11, F_COLADJ},
    {"nMonoDensity", 3531, 1, F_S1},
    {"nMonoBrightness", 3532, 1, F_S1},
    {"nMonoContrast", 3533, 1, F_S1},
    {"nSelectTwoColors", 3534, 1, F_U1},
    {"ColorICM.nMethod", 3535, 1, F_U1},
    {"ColorICM.nIntent", 3536, 1, F_U1},
    {"byResolution", 3537, 1, F_U1},
    {"nResoH", 3538, 2, F_S2},
    {"nResoV", 3540, 2, F_S2},
    {"nResoHV", 3542, 2, F_S2},
    {"nBitsPixel", 3544, 2, F_S2},
    {"nColorPattern", 3546, 1, F_U1},
    {"nCompressMode", 3547, 1, F_U1},
    {"bGlossyMode", 3548, 1, F_U1},
    {"bTonerSave", 3549, 1, F_U1},
    {"bPoint4Char", 3550, 1, F_U1},
    {"bDiminBarcode", 3551, 1, F_U1},
    {"bColorSeparation", 3552, 1, F_U1},
    {"bSmoothing", 3553, 1, F_U1},
    {"nSmoothing", 3554, 1, F_U1},
    {"bDraftPrint", 3555, 1, F_U1},
    {"bThinning", 3556, 1, F_U1},
    {"nThinning", 3557, 1, F_U1},
    {"bPrintBlack", 3558, 1, F_U1},
    {"nPrintBlack", 3559, 1, F_U1},
    {"bEdgeType", 3560, 1, F_U1},
    {"nEdgeType", 3561, 1, F_U1},
    {"bAutoTrapping", 3562, 1, F_U1},
    {"bBlackOverPrint", 3563, 1, F_U1},
    {"nBlackOverPrint", 3564, 1, F_U1},
    {"ColorImage.nColorChg", 3565, 1, F_U1},
    {"ColorImage.nScreen", 3566, 1, F_U1},
    {"ColorImage.nMkBlack", 3567, 1, F_U1},
    {"ColorImage.nDestProfile", 3568, 1, F_U1},
    {"ColorChar.nColorChg", 3569, 1, F_U1},
    {"ColorChar.nScreen", 3570, 1, F_U1},
    {"ColorChar.nMkBlack", 3571, 1, F_U1},
    {"ColorChar.nDestProfile", 3572, 1, F_U1},
    {"ColorGraphics.nColorChg", 3573, 1, F_U1},
    {"ColorGraphics.nScreen", 3574, 1, F_U1},
    {"ColorGraphics.nMkBlack", 3575, 1, F_U1},
    {"ColorGraphics.nDestProfile", 3576, 1, F_U1},
    {"nColorGraphics", 3577, 1, F_U1},
    {"nSimProfileMode", 3578, 2, F_S2},
    {"SimProfile", 3580, 172, F_PROFILE},
    {"nDestProfileMode", 3752, 2, F_S2},
    {"DestProfile", 3754, 172, F_PROFILE},
    {"dwProfSrcType", 3928, 4, F_S4},
    {"nCommonRGBColor", 3932, 2, F_S2},
    {"nImageRGBColor", 3934, 2, F_S2},
    {"nCharRGBColor", 3936, 2, F_S2},
    {"nGraphicsRGBColor", 3938, 2, F_S2},
    {"CharRGBSc", 3940, 172, F_PROFILE},
    {"ImageRGBSc", 4112, 172, F_PROFILE},
    {"GraphRGBSc", 4284, 172, F_PROFILE},
    {"nCharDestColor", 4456, 2, F_S2},
    {"nImageDestColor", 4458, 2, F_S2},
    {"nGraphDestColor", 4460, 2, F_S2},
    {"CharDestSc", 4462, 172, F_PROFILE},
    {"ImageDestSc", 4634, 172, F_PROFILE},
    {"GraphDestSc", 4806, 172, F_PROFILE},
    {"bImageEdgeEnhance", 4978, 1, F_U1},
    {"bCharEdgeEnhance", 4979, 1, F_U1},
    {"bGraphEdgeEnhance", 4980, 1, F_U1},
    {"bMatchPaperColor", 4981, 1, F_U1},
    {"nSimCMYKGray", 4982, 2, F_S2},
    {"nJpegCompressRatio", 4984, 1, F_U1},
    {"nJpegSamplingRate", 4985, 1, F_U1},
    {"nTTFont", 4986, 1, F_U1},
    {"nFontDownLoad", 4987, 1, F_U1},
    {"SubTTFontName[i]", 4988, 864, F_CHAR32X27},
    {"bySubPrnFontIndex[i]", 5852, 27, F_U1X27},
    {"SubPrnFontName[i]", 5879, 864, F_CHAR32X27},
    {"SubFontEntryNum", 6744, 2, F_U2},
    {"SubTTFontNameNumber[i]", 6748, 108, F_S4X27},
    {"bPPTRmvWhiteBkg", 6860, 4, F_S4},
    {"bRectOutMode", 6864, 1, F_U1},
    {"b2ColorGradation", 6865, 1, F_U1},
    {"bChkBlankRatio", 6866, 1, F_U1},
    {"nChkBlankRatio", 6867, 1, F_U1},
    {"bUserAuthentication", 6870, 1, F_U1},
    {"bAccountTrackOn", 6871, 1, F_U1},
    {"bEmailNotify", 6872, 1, F_U1},
    {"szEmailAddress", 6874, 258, F_WCHAR},
    {"nUserType", 7132, 1, F_U1},
    {"szUserName", 7134, 162, F_WCHAR},
    {"abyUserPass", 7296, 81, F_BYTES},
    {"nUserPassLen", 7378, 2, F_S2},
    {"szDepartmentName", 7380, 26, F_WCHAR},
    {"abyDepartmentPass", 7406, 73, F_BYTES},
    {"nDepartmentPassLen", 7480, 2, F_S2},
    {"szAccessNumber", 7482, 5, F_CHAR},
    {"nAuthType", 7488, 1, F_U1},
    {"nLowDensity", 7533, 1, F_U1},
    {"sizServerPaper.cx", 7534, 2, F_S2},
    {"sizServerPaper.cy", 7536, 2, F_S2},
    {"bRotate270", 7538, 1, F_U1},
    {"byDevFontNum", 7539, 1, F_U1},
    {"nEasySetKind", 7540, 1, F_U1},
    {"szEasySetName", 7542, 64, F_WCHAR},
    {"szHostProgram", 7606, 32, F_WCHAR},
    {"dwHostProgramVersion", 7640, 4, F_U4},
    {"byHostReserved", 7644, 1, F_U1},
    {"bRemotePrinter", 7645, 1, F_U1},
    {"dwOSMajor", 7648, 4, F_U4},
    {"dwOSMinor", 7652, 4, F_U4},
    {"dwOSPlatform", 7656, 4, F_U4},
    {"dwCheckSum", 7660, 4, F_U4},
};

inline long long IntAt(const BYTE* p, int width, bool isSigned) {
  unsigned long long v = 0;
  // Starts at the highest byte so that each shift makes room for the next lower one. The bytes 34
  // 08 in hex give 0x08 first and then 0x0834, which is 2100.
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | p[i];
  // Extends the sign by filling the bits above the field with ones. The bytes 9C FF at width 2
  // give 0xFF9C; bit 15 is set, so the result is -100, where an unsigned read gives 65436. Width 8
  // has no bits left to fill, and a shift by 64 would be undefined, hence the test for a width
  // below 8.
  if (isSigned && width < 8 && (v >> (8 * width - 1)) & 1) v |= ~0ull << (8 * width);
  return static_cast<long long>(v);
}

// The length search stops at the field's width, so text that fills its field without a terminator
// does not run on into the next field. Bytes after the first zero are not shown, and an empty
// field prints as a pair of quotes. Quotes inside the text are not escaped.
inline std::string CharsAt(const BYTE* p, int width) {
  return "\"" + std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), width)) + "\"";
}

// Decodes UTF-16 text up to the first zero unit or the end of the field, whichever comes first,
// and returns it as quoted UTF-8. The width counts bytes, and the loop condition keeps the second
// byte of each pair inside the field, so an odd last byte would be ignored.
inline std::string WCharsAt(const BYTE* p, int width) {
  std::u16string s;
  for (int i = 0; i + 1 < width; i += 2) {
    // Joins two bytes, low byte first, so the result does not depend on the alignment of the text
    // or on the size of wchar_t on the platform. A character outside the basic plane stays a pair
    // of units, which the conversion needs to see together.
    char16_t c = static_cast<char16_t>(p[i] | (p[i + 1] << 8));
    if (!c) break;
    s.push_back(c);
  }
  return "\"" + zplat::Utf8FromUtf16(s) + "\"";
}

// Formats one 45-byte tray entry: 32 bytes of text, a signed four-byte number at 32, signed
// two-byte numbers at 36, 38 and 42, and an unsigned byte at 44. Bytes 40 and 41 are not printed.
// The entry in PTInfoAuto starts at the odd offset 135, so its numbers are unaligned and have to
// go through IntAt.
inline std::string TrayAt(const BYTE* p) {
  return CharsAt(p, 32) + " " + std::to_string(IntAt(p + 32, 4, true)) + " " + std::to_string(IntAt(p + 36, 2, true)) +
         " " + std::to_string(IntAt(p + 38, 2, true)) + " " + std::to_string(IntAt(p + 42, 2, true)) + " " +
         std::to_string(p[44]);
}

// The record must be a complete OEMDEV, because the table reaches up to byte 7664. Kinds that
// print one value set it and leave the switch for the shared append at the bottom; kinds that
// print several lines append them directly and go on to the next row. A new kind needs a case
// here, otherwise its line would show an empty value.
inline std::string DumpOemDev(const OEMDEV& r) {
  // Viewing the object as bytes is allowed by the aliasing rules, which a cast to other field
  // types would not be.
  const BYTE* base = reinterpret_cast<const BYTE*>(&r);
  std::string out;
  for (const OemDevField& f : kOemDevFields) {
    const BYTE* p = base + f.offset;
    std::string name = f.name, value;
    switch (f.kind) {
      // The three signed kinds share one path because the row's width already tells IntAt how much
      // to read.
      case F_S1: case F_S2: case F_S4:
        value = std::to_string(IntAt(p, f.width, true));
        break;
      case F_U1: case F_U2: case F_U4: case F_U8:
        value = std::to_string(IntAt(p, f.width, false));
        break;
      case F_CHAR:
        value = CharsAt(p, f.width);
        break;
      case F_WCHAR:
        value = WCharsAt(p, f.width);
        break;
      case F_BYTES: {
        // Trailing zeros are cut so that a short value in a long buffer stays readable, while
        // zeros between other bytes are kept: 12 00 ab 00 00 prints as 1200ab. A buffer of zeros
        // leaves nothing after the equals sign. Since a zero that belongs to the end of the data
        // is cut too, the length has to be read from its own field, such as nSecurePrintPassLen.
        int used = f.width;
        while (used > 0 && !p[used - 1]) --used;
        for (int i = 0; i < used; ++i) {
          // Two hex digits and the terminator take three of the four characters. The fixed two
          // digits keep byte boundaries visible, so 5 prints as 05.
          char hex[4];
          snprintf(hex, sizeof hex, "%02x", p[i]);
          value += hex;
        }
        break;
      }
      case F_TRAY:
        // The same kind serves a single entry and an array, told apart by width alone. PTInfoAuto
        // has width 45 and takes the one-line path; PTInfoEach has 450 and is split into ten
        // entries.
        if (f.width == 45) {
          value = TrayAt(p);
          break;
        }
        // The name is cut at its bracket and the index put in, so PTInfoEach[i] becomes
        // PTInfoEach[0] to PTInfoEach[9]. Entry 1 starts at 180 + 45 = 225, and entry 9 ends at
        // 630, where nCopies begins.
        for (int i = 0; i < f.width / 45; ++i)
          out += name.substr(0, name.find('[')) + "[" + std::to_string(i) + "] = " + TrayAt(p + 45 * i) + "\n";
        // Inside the switch this continues the loop over the table, so the shared append below is
        // skipped; a break here would add an extra line with the unexpanded name and no value.
        continue;
      case F_PROFILE:
        // A profile is two wide strings of 82 bytes each, followed by a signed four-byte number at
        // 164. That accounts for 168 of the 172 bytes, and the last four are not printed. In
        // CharDestSc the number lies at 4462 + 164 = 4626, which is not a multiple of four.
        value = WCharsAt(p, 82) + " " + WCharsAt(p + 82, 82) + " " + std::to_string(IntAt(p + 164, 4, true));
        break;
      case F_COLADJ:
        // The first of the eleven bytes is printed unsigned and the other ten signed.
        value = std::to_string(p[0]);
        // The cast is needed because a plain byte would print a negative setting as a large
        // number: 0xF6 has to appear as -10, not 246.
        for (int i = 1; i < 11; ++i) value += " " + std::to_string(static_cast<signed char>(p[i]));
        break;
      case F_CHAR32X27: case F_U1X27: case F_S4X27: {
        // The element size follows from the kind, and the count of 27 is fixed, so the row's width
        // is not used here. The table's widths agree with this: 32 x 27 is 864 and 4 x 27 is 108.
        // If the number of elements in the record changes, this loop and the rows must change
        // together.
        int step = f.kind == F_CHAR32X27 ? 32 : (f.kind == F_U1X27 ? 1 : 4);
        for (int i = 0; i < 27; ++i) {
          const BYTE* q = p + step * i;
          // Only the four-byte elements are read as signed; the one-byte indexes are unsigned, so
          // 255 stays 255.
          std::string v = f.kind == F_CHAR32X27 ? CharsAt(q, 32)
                          : std::to_string(IntAt(q, step, f.kind == F_S4X27));
          out += name.substr(0, name.find('[')) + "[" + std::to_string(i) + "] = " + v + "\n";
        }
        // Each element already has its own line, so the shared append is skipped as for the tray
        // array.
        continue;
      }
    }
    // The spaces around the equals sign and the closing line feed match the lines built for array
    // elements, which keeps the whole dump in one format.
    out += name + " = " + value + "\n";
  }
  return out;
}

}  // namespace settings_test
