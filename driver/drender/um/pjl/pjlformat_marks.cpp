// Value formatters of the marks the printer prints itself (date and time, page numbers, page stamps,
// numbering, header and footer), the monochrome adjustment steps, and the copy-protect pattern.
#include <cstdio>

#include "modeldata/cmndcdata.h"
#include "pjl/pjlformat.h"
#include "settings/oemdev.h"

namespace {

INT word(const char* text, INT bUtf8, CHAR* out, INT limit) { return PjlPutText(text, bUtf8, out, limit); }

// "%+d" for values above 0, "%d" otherwise.
INT signedStep(LONG value, INT bUtf8, CHAR* out, INT limit) {
  CHAR text[16];
  std::snprintf(text, sizeof text, value > 0 ? "%+ld" : "%ld", static_cast<long>(value));
  return PjlPutText(text, bUtf8, out, limit);
}

const char* dateWord(unsigned format) {
  switch (format) {
    case 1: return "DATE2";
    case 2: return "DATE3";
    case 3: return "DATE4";
    case 4: return "DATE5";
    default: return "DATE1";
  }
}

const char* timeWord(unsigned format) { return format == 1 ? "TIME1" : format == 2 ? "TIME2" : "OFF"; }

INT dateStampType(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return word("TYPE1", bUtf8, out, limit);
}

INT dpeDate(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  if (!oem->DateTimePageNo.bDateTime) return 0;
  return word(dateWord(oem->DPE_DateTime.wDateFormat), bUtf8, out, limit);
}

INT dpeTime(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  if (!oem->DateTimePageNo.bDateTime) return 0;
  return word(timeWord(oem->DPE_DateTime.bTimeFormat ? oem->DPE_DateTime.wTimeFormat : 0), bUtf8, out, limit);
}

#define NUMBER_FORMATTER(fn, expr)                            \
  INT fn(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) { \
    SETTINGS_ONLY(job, bApi);                                 \
    return PjlPutNumber(expr, bUtf8, out, limit);             \
  }
NUMBER_FORMATTER(pageStampStartPage, oem->nPageStampStartPage)
NUMBER_FORMATTER(pageStampStartNumber, oem->nPageStampStartNum)
NUMBER_FORMATTER(pageNumStartPage, oem->DateTimePageNo.nPN_StartPage)
NUMBER_FORMATTER(pageNumStartNum, oem->DateTimePageNo.nPN_StartNum)
NUMBER_FORMATTER(chapterNum, oem->DateTimePageNo.nPN_ChapterNum)
NUMBER_FORMATTER(numberingDensity, oem->nNumberingDensity)
NUMBER_FORMATTER(numberingStartNumber, oem->nNumberingStartNum)
NUMBER_FORMATTER(dpeNumberingStartNum, oem->DateTimePageNo.nNM_StartNumPRN)
NUMBER_FORMATTER(hfeDevSetting, oem->nHFE_DevSetting)
NUMBER_FORMATTER(hfeStartNum, oem->dwHFE_StartNumber)
NUMBER_FORMATTER(startNumber, oem->dwStartNumber)

INT numberingColor(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return word(oem->nNumberingColor == 1 ? "RED" : oem->nNumberingColor == 2 ? "BLUE" : "BLACK", bUtf8, out, limit);
}

INT dpeNumberingDensity(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  SHORT d = oem->DateTimePageNo.nNM_DensityPRN;
  return word(d == 0 ? "3" : d == 1 ? "2" : d == 2 ? "1" : "0", bUtf8, out, limit);
}

// The monochrome brightness and contrast steps: the setting divided by 5, toward zero.
INT brightness(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return signedStep(static_cast<signed char>(oem->nMonoBrightness / 5), bUtf8, out, limit);
}

INT contrast(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return signedStep(static_cast<signed char>(oem->nMonoContrast / 5), bUtf8, out, limit);
}

INT density(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return signedStep(oem->nMonoDensity, bUtf8, out, limit);
}

// --- Copy protect --------------------------------------------------------------------------------

bool kind2(const PjlFormatContext* ctx) { return ctx->pCaps && ctx->pCaps->CopyProtect == 2; }

bool copyMarksOn(const OEMDEV* oem) {
  return oem->bCopyProtect &&
         (oem->bStamp || oem->bTimeDate || oem->bSerialNo || oem->bDistributionNumber || oem->bJobNumber);
}

// The pattern's elements in eight slots. On a kind-2 model the fixed-stamp number tells whether the
// stamp is an arbitrary one, and the job settings keep that answer.
INT pattern(PjlJob* job, INT bApi, INT bUtf8, CHAR* out, INT limit, bool second) {
  SETTINGS_ONLY(job, bApi);
  const char* slots[8] = {"OFF", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF"};
  int k = 0;
  if (oem->bStamp) {
    if (kind2(ctx)) oem->nStampType = oem->nFixedStamp >= 101 ? 1 : 0;
    if (oem->nStampType == 1) slots[k] = "ARBITRARY";
    else if (copyMarksOn(oem)) slots[k] = "FIXED";
    ++k;
  }
  if (oem->bTimeDate) {
    slots[k++] = "DATE";
    if (second ? oem->CP_DateTime.bTimeFormat != 0 : oem->nTimeFormat != 0) slots[k++] = "TIME";
  }
  if (oem->bSerialNo) slots[k++] = "SERIALNUMBER";
  if (second) {
    if (oem->bDistributionNumber) slots[k++] = "NUMBERING";
    if (oem->bJobNumber) slots[k++] = "JOBID";
  }
  CHAR text[128];
  std::snprintf(text, sizeof text, "%s,%s,%s,%s,%s,%s,%s,%s", slots[0], slots[1], slots[2], slots[3], slots[4],
                slots[5], slots[6], slots[7]);
  return PjlPutText(text, bUtf8, out, limit);
}
INT cpPattern(PjlJob* j, INT a, INT u, INT, CHAR* o, INT l) { return pattern(j, a, u, o, l, false); }
INT cpPattern2(PjlJob* j, INT a, INT u, INT, CHAR* o, INT l) { return pattern(j, a, u, o, l, true); }

INT cpPatIdx(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  LONG s = 0;
  if (copyMarksOn(oem) && oem->bStamp) {
    if (kind2(ctx)) s = oem->nFixedStamp >= 101 ? oem->nFixedStamp - 100 : oem->nFixedStamp;
    else s = oem->nStampType == 1 ? oem->nRecordStamp : oem->nFixedStamp;
  }
  CHAR text[48];
  std::snprintf(text, sizeof text, "%ld,0,0,0,0,0,0,0", static_cast<long>(s));
  return PjlPutText(text, bUtf8, out, limit);
}

INT cpDate(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  if (!oem->bTimeDate) return 0;
  return word(dateWord(oem->nDateFormat), bUtf8, out, limit);
}

INT cpDate2(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  if (!oem->bTimeDate) return 0;
  return word(dateWord(oem->CP_DateTime.wDateFormat), bUtf8, out, limit);
}

INT cpTime(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  if (!oem->bTimeDate) return 0;
  return word(timeWord(oem->nTimeFormat), bUtf8, out, limit);
}

INT cpTime2(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  if (!oem->bTimeDate) return 0;
  return word(timeWord(oem->CP_DateTime.bTimeFormat ? oem->CP_DateTime.wTimeFormat : 0), bUtf8, out, limit);
}

INT cpPatSize(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return word(oem->nPatternSize == 1 ? "NORMAL" : oem->nPatternSize == 3 ? "LARGE" : "SMALL", bUtf8, out, limit);
}

bool repeatableStamp(const PjlFormatContext* ctx) { return kind2(ctx) && ctx->pOemDev->nCSE_CopyProtectOp == 4; }

INT cpEffect(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return word(repeatableStamp(ctx) || oem->nPattern != 1 ? "EFFECT1" : "EFFECT2", bUtf8, out, limit);
}

INT cpComposition(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  BYTE placement = oem->bCompositeMethod ? oem->nCPE_CP_Placement : oem->nCPE_SS_Placement;
  return word(placement == 1 ? "COMPOSITION2" : "COMPOSITION1", bUtf8, out, limit);
}

INT cpColor(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  SHORT color = oem->bCompositeMethod ? oem->nCPE_CP_Color : oem->nCPE_SS_Color;
  return word(color == 6 ? "MAGENTA" : color == 7 ? "CYAN" : "BLACK", bUtf8, out, limit);
}

INT cpDensity(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  SHORT d = oem->bCompositeMethod ? oem->nCPE_CP_Density : oem->nCPE_SS_Density;
  return word(d == 1 ? "DENSITYD1" : d == 2 ? "DENSITYD2" : d == -1 ? "DENSITYL1" : "DENSITYN", bUtf8, out, limit);
}

INT cpContrast(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  SHORT c = repeatableStamp(ctx) || !oem->bCompositeMethod ? 0 : oem->nCPE_CP_Contrast;
  const char* w = c == 1 ? "CONTRASTP1" : c == 2 ? "CONTRASTP2" : c == -1 ? "CONTRASTM1" : c == -2 ? "CONTRASTM2" : "CONTRASTN";
  return word(w, bUtf8, out, limit);
}

INT cpAngle(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return word(oem->nAngle == 0 ? "45" : oem->nAngle == 2 ? "315" : "0", bUtf8, out, limit);
}

}  // namespace

const PjlFormatterRow g_PjlMarkFormatters[] = {
    {"DateStampType", dateStampType, 0},
    {"DPE_DateTimeDate", dpeDate, 0},
    {"DPE_DateTimeTime", dpeTime, 0},
    {"PageStampStartPage", pageStampStartPage, 0},
    {"PageStampStartNumber", pageStampStartNumber, 0},
    {"DPE_PageNumStartPage", pageNumStartPage, 0},
    {"DPE_PageNumStartNum", pageNumStartNum, 0},
    {"DPE_PN_ChapterNum", chapterNum, 0},
    {"NumberingDensity", numberingDensity, 0},
    {"NumberingColor", numberingColor, 0},
    {"NumberingStartNumber", numberingStartNumber, 0},
    {"DPE_NumberingDensit", dpeNumberingDensity, 0},
    {"DPE_NumberingStartNum", dpeNumberingStartNum, 0},
    {"HFE_SelectDevSetting", hfeDevSetting, 0},
    {"HFE_HeadStartNum", hfeStartNum, 0},
    {"HFE_FootStartNum", hfeStartNum, 0},  // header and footer share one start number
    {"ColAdj_Brightness", brightness, 0},
    {"ColAdj_Contrast", contrast, 0},
    {"Dnst_Density", density, 0},
    {nullptr, nullptr, 0},
};

const PjlFormatterRow g_PjlCopyProtectFormatters[] = {
    {"CP_Pattern", cpPattern, 0},
    {"CP_Pattern2", cpPattern2, 0},
    {"CP_PatIdx", cpPatIdx, 0},
    {"CP_Date", cpDate, 0},
    {"CP_Date2", cpDate2, 0},
    {"CP_Time", cpTime, 0},
    {"CP_Time2", cpTime2, 0},
    {"CP_PatSize", cpPatSize, 0},
    {"CP_Effect", cpEffect, 0},
    {"CP_Composition", cpComposition, 0},
    {"CP_Color", cpColor, 0},
    {"CP_Density", cpDensity, 0},
    {"CP_Contrast", cpContrast, 0},
    {"CP_Angle", cpAngle, 0},
    {"StartNumber", startNumber, 0},
    {nullptr, nullptr, 0},
};
