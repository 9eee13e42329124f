// Value formatters of copies, paper, trays and media: the words are mostly the job-header texts of
// the model's option rows, so the work is finding the right row.
#include <cstdio>
#include <cstring>

#include "modeldata/capability.h"
#include "modeldata/cmndcdata.h"
#include "modeldata/optionrows.h"
#include "pjl/pjlformat.h"
#include "pjl/pjllookup.h"
#include "settings/devoptions.h"
#include "settings/oemdev.h"
#include "settings/papergeometry.h"

namespace {

// The media record of a paper source: PTInfoAuto for the automatic source, else the first
// PTInfoEach entry of that source; null when none describes it.
const TRAYINFO* sourceMedia(const PjlFormatContext* ctx, LONG source) {
  const OEMDEV* oem = ctx->pOemDev;
  if (source == PjlAutoSourceId(ctx->pTrays)) return &oem->PTInfoAuto;
  for (int i = 0; i < OEMDEV_TRAY_COUNT; ++i)
    if (oem->PTInfoEach[i].nValue == source) return &oem->PTInfoEach[i];
  return nullptr;
}

INT listValue(const PjlFormatContext* ctx, PjlOptionList list, LONG id, INT bUtf8, CHAR* out, INT limit) {
  CHAR text[OPTION_JOB_TEXT_SIZE + 1];
  PjlListText(ctx->pCaps, list, id, text);
  return PjlPutText(text, bUtf8, out, limit, TRUE);
}

INT copies(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return PjlPutNumber(oem->nCopies, bUtf8, out, limit);
}

// The job-header text of the model's paper row of the job's output paper: the imposed paper when
// an imposition applies, else the output paper (356 and 357 the job paper, 358 the job paper),
// free sizes looked up as the user size. Null when no row answers.
LPCSTR outPaperText(const CMNDCDATA* caps, const OEMDEV* oem) {
  LONG code = oem->nOutPaperSize;
  LPCSTR imposedText = nullptr;
  bool imposed = code != OUTPAPER_TWICE && GetImposedPaperInfo(caps, oem, nullptr, nullptr, nullptr, &imposedText);
  if (imposed) return imposedText;
  if (code == OUTPAPER_SAME_356 || code == OUTPAPER_SAME || code == OUTPAPER_TWICE) code = oem->nPaperSize;
  if (HasNoPaperRow(code)) code = PAPER_USER;
  const PaperSizeEntry* row = FindPaperSizeRow(caps, code);
  return row ? row->szJobText : nullptr;
}

INT outPaperSize(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  LPCSTR text = outPaperText(ctx->pCaps, oem);
  if (!text) return 0;
  CHAR copy[OPTION_JOB_TEXT_SIZE + 1] = {};
  std::memcpy(copy, text, strnlen(text, OPTION_JOB_TEXT_SIZE));
  return PjlPutText(copy, bUtf8, out, limit, TRUE);
}

// The output paper's width (0) or length (1), in 0.1 mm or 1/1000 inch, kept within the user-size
// range that the printer's options allow.
INT customSize(PjlJob* job, INT bApi, INT bUtf8, CHAR* out, INT limit, int axis, bool inch) {
  SETTINGS_ONLY(job, bApi);
  LONG size[2] = {}, margins[4] = {};
  if (ctx->pfnOutPaperGeometry && !ctx->pfnOutPaperGeometry(ctx->pCaps, oem, size, margins)) size[0] = size[1] = 0;
  SIZE32 min = {}, max = {};
  GetUserPaperRangeAll(ctx->pDevOption, ctx->pDevOptionTable, ctx->pCaps, &min, &max);
  LONG v = size[axis], lo = axis ? min.cy : min.cx, hi = axis ? max.cy : max.cx;
  if (inch) {
    v = (v * 1000 + 127) / 254;
    lo = (lo * 1000 + 127) / 254;
    hi = (hi * 1000 + 127) / 254;
  }
  DWORD value = static_cast<DWORD>(v);
  if (value < static_cast<DWORD>(lo)) value = static_cast<DWORD>(lo);
  else if (value > static_cast<DWORD>(hi)) value = static_cast<DWORD>(hi);
  CHAR text[16];
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
  return PjlPutText(text, bUtf8, out, limit);
}
INT widthM(PjlJob* j, INT a, INT u, INT, CHAR* o, INT l) { return customSize(j, a, u, o, l, 0, false); }
INT heightM(PjlJob* j, INT a, INT u, INT, CHAR* o, INT l) { return customSize(j, a, u, o, l, 1, false); }
INT widthI(PjlJob* j, INT a, INT u, INT, CHAR* o, INT l) { return customSize(j, a, u, o, l, 0, true); }
INT heightI(PjlJob* j, INT a, INT u, INT, CHAR* o, INT l) { return customSize(j, a, u, o, l, 1, true); }

INT inTray(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return listValue(ctx, PJL_LIST_INTRAY, oem->nDefaultSource, bUtf8, out, limit);
}

// Media of the job's own source: per source when the model sets media per source (no entry for the
// source: no value), else the job's one media type (and no weight or colour).
INT media(PjlJob* job, INT bApi, INT bUtf8, CHAR* out, INT limit, PjlOptionList list) {
  SETTINGS_ONLY(job, bApi);
  if (!ctx->pCaps) return 0;
  LONG id;
  if (ctx->pCaps->MediaTypeDetail) {
    const TRAYINFO* t = sourceMedia(ctx, oem->nDefaultSource);
    if (!t) return 0;
    id = list == PJL_LIST_MEDIATYPE ? t->nPaperType2 : list == PJL_LIST_MEDIAWEIGHT ? t->nPaperWeight : t->nPaperColor;
  } else {
    if (list != PJL_LIST_MEDIATYPE) return 0;
    id = oem->nMediaType;
  }
  return listValue(ctx, list, id, bUtf8, out, limit);
}
INT mediaType(PjlJob* j, INT a, INT u, INT, CHAR* o, INT l) { return media(j, a, u, o, l, PJL_LIST_MEDIATYPE); }
INT mediaWeight(PjlJob* j, INT a, INT u, INT, CHAR* o, INT l) { return media(j, a, u, o, l, PJL_LIST_MEDIAWEIGHT); }
INT mediaColor(PjlJob* j, INT a, INT u, INT, CHAR* o, INT l) { return media(j, a, u, o, l, PJL_LIST_MEDIACOLOR); }

INT outputTray(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  BOOL hasList = FALSE;
  CHAR text[OPTION_JOB_TEXT_SIZE + 1];
  PjlListText(ctx->pCaps, PJL_LIST_OUTPUTTRAY, oem->nOutBin, text, &hasList);
  if (!hasList) return 0;
  return PjlPutText(text, bUtf8, out, limit, TRUE);
}

INT paperArrangement(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  BOOL hasList = FALSE;
  CHAR text[OPTION_JOB_TEXT_SIZE + 1];
  PjlListText(ctx->pCaps, PJL_LIST_PAPERARRANGEMENT, oem->bPaperArrangement, text, &hasList);
  if (!hasList) return 0;
  return PjlPutText(text, bUtf8, out, limit, TRUE);
}

// A cover or interleave source by the known-source table; no row: no value.
INT trayText(const PjlFormatContext* ctx, LONG source, INT bUtf8, CHAR* out, INT limit) {
  const TrayKeywordRow* row = PjlTrayRow(ctx->pTrays, source);
  if (!row) return 0;
  CHAR text[sizeof row->szJobText + 1] = {};
  std::memcpy(text, row->szJobText, strnlen(row->szJobText, sizeof row->szJobText));
  return PjlPutText(text, bUtf8, out, limit, TRUE);
}

LONG coverSource(const OEMDEV* oem, SHORT source) { return source == PJL_JOB_SOURCE ? oem->nDefaultSource : source; }

INT frontCoverTray(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return trayText(ctx, coverSource(oem, oem->nFrontCoverTray), bUtf8, out, limit);
}

INT backCoverTray(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return trayText(ctx, coverSource(oem, oem->nBackCoverTray), bUtf8, out, limit);
}

INT ohpTray(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  return trayText(ctx, oem->nOHPTray, bUtf8, out, limit);
}

// Cover-source media: type as GetTrayMediaType gives it (the job's one media type for the automatic
// source when media is not set per source), weight, colour and pre-punching as the source's entry
// gives them (0 without one). A value no row knows is "NOSET".
enum CoverMedia { COVER_TYPE, COVER_WEIGHT, COVER_COLOR, COVER_PUNCHED };

INT coverMedia(PjlJob* job, INT bApi, INT bUtf8, CHAR* out, INT limit, bool front, CoverMedia what) {
  SETTINGS_ONLY(job, bApi);
  SHORT source = front ? oem->nFrontCoverTray : oem->nBackCoverTray;
  LONG autoId = PjlAutoSourceId(ctx->pTrays);
  if (what == COVER_PUNCHED)
    return PjlPutText(static_cast<BYTE>(GetTrayPrePunched(source, oem, autoId)) ? "ON" : "OFF", bUtf8, out, limit);
  SHORT value;
  PjlOptionList list;
  if (what == COVER_TYPE) {
    value = GetTrayMediaType(ctx->pCaps, source, oem);
    list = PJL_LIST_MEDIATYPE;
  } else if (what == COVER_WEIGHT) {
    value = static_cast<SHORT>(GetTrayMediaWeight(source, oem, autoId));
    list = PJL_LIST_MEDIAWEIGHT;
  } else {
    value = static_cast<SHORT>(GetTrayMediaColor(source, oem, autoId));
    list = PJL_LIST_MEDIACOLOR;
  }
  CHAR text[OPTION_JOB_TEXT_SIZE + 1];
  if (!PjlListText(ctx->pCaps, list, value, text)) return PjlPutText("NOSET", bUtf8, out, limit);
  return PjlPutText(text, bUtf8, out, limit, TRUE);
}
INT fcType(PjlJob* j, INT a, INT u, INT, CHAR* o, INT l) { return coverMedia(j, a, u, o, l, true, COVER_TYPE); }
INT fcWeight(PjlJob* j, INT a, INT u, INT, CHAR* o, INT l) { return coverMedia(j, a, u, o, l, true, COVER_WEIGHT); }
INT fcColor(PjlJob* j, INT a, INT u, INT, CHAR* o, INT l) { return coverMedia(j, a, u, o, l, true, COVER_COLOR); }
INT fcPunched(PjlJob* j, INT a, INT u, INT, CHAR* o, INT l) { return coverMedia(j, a, u, o, l, true, COVER_PUNCHED); }
INT bcType(PjlJob* j, INT a, INT u, INT, CHAR* o, INT l) { return coverMedia(j, a, u, o, l, false, COVER_TYPE); }
INT bcWeight(PjlJob* j, INT a, INT u, INT, CHAR* o, INT l) { return coverMedia(j, a, u, o, l, false, COVER_WEIGHT); }
INT bcColor(PjlJob* j, INT a, INT u, INT, CHAR* o, INT l) { return coverMedia(j, a, u, o, l, false, COVER_COLOR); }
INT bcPunched(PjlJob* j, INT a, INT u, INT, CHAR* o, INT l) { return coverMedia(j, a, u, o, l, false, COVER_PUNCHED); }

}  // namespace

// The model's job-header texts are its own: a "\\" in them stands for a line break.
const PjlFormatterRow g_PjlPaperFormatters[] = {
    {"Copies", copies, 0},
    {"OutPaperSize", outPaperSize, PJLF_MODEL_TEXT},
    {"CustomPaperWidthM", widthM, 0},
    {"CustomPaperHeightM", heightM, 0},
    {"CustomPaperWidthI", widthI, 0},
    {"CustomPaperHeightI", heightI, 0},
    {"InTray", inTray, PJLF_MODEL_TEXT},
    {"MediaType", mediaType, PJLF_MODEL_TEXT},
    {"MediaWeight", mediaWeight, PJLF_MODEL_TEXT},
    {"MediaColor", mediaColor, PJLF_MODEL_TEXT},
    {"OutputTray", outputTray, PJLF_MODEL_TEXT},
    {"PaperArrangement", paperArrangement, PJLF_MODEL_TEXT},
    {"FrontCoverTray", frontCoverTray, PJLF_MODEL_TEXT},
    {"BackCoverTray", backCoverTray, PJLF_MODEL_TEXT},
    {"OHPOpTray", ohpTray, PJLF_MODEL_TEXT},
    {"FCTrayMediaType", fcType, PJLF_MODEL_TEXT},
    {"FCTrayMediaWeight", fcWeight, PJLF_MODEL_TEXT},
    {"FCTrayMediaColor", fcColor, PJLF_MODEL_TEXT},
    {"FCTrayMediaPrePunched", fcPunched, 0},
    {"BCTrayMediaType", bcType, PJLF_MODEL_TEXT},
    {"BCTrayMediaWeight", bcWeight, PJLF_MODEL_TEXT},
    {"BCTrayMediaColor", bcColor, PJLF_MODEL_TEXT},
    {"BCTrayMediaPrePunched", bcPunched, 0},
    {nullptr, nullptr, 0},
};
