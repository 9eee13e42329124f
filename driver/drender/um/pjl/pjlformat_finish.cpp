// Value formatters of finishing: staple, punch, binding edge, duplex, chapter pages, the divided
// finish count, image shift, perfect binding and tab image shift. Their words are fixed here.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "modeldata/cmndcdata.h"
#include "modeldata/optionrows.h"
#include "pjl/pjlformat.h"
#include "pjl/pjlsources.h"
#include "settings/oemdev.h"

namespace {

INT staple(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  const char* word = "OFF";
  if (oem->bStaple) {
    switch (oem->nStapleMode) {
      case 3: word = "LEFT1POINT"; break;
      case 4: word = "RIGHT1POINT"; break;
      case 5: case 6: case 7: word = "ANY2POINT"; break;
      default: break;
    }
  } else if (oem->bCenterStapleFold) {
    word = "CENTER";
  }
  return PjlPutText(word, bUtf8, out, limit);
}

INT holePunch(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  const char* word = "OFF";
  if (oem->bPunch) {
    // The hole count of the punch kind: the plain kinds 1 to 3, and the kinds by edge (two, three
    // and four holes, each left, right and top) that the models' punch lists hold.
    switch (oem->nPunchNum) {
      case 1:
      case 4:
      case 5:
      case 6:
        word = "2";
        break;
      case 2:
      case 7:
      case 8:
      case 9:
        word = "3";
        break;
      case 3:
      case 10:
      case 11:
      case 12:
        word = "4";
        break;
      default: break;
    }
  }
  return PjlPutText(word, bUtf8, out, limit);
}

INT binding(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  CHAR side = PjlBindingSide(ctx);
  return PjlPutText(side == 'R' ? "RIGHT" : side == 'T' ? "TOP" : "LEFT", bUtf8, out, limit);
}

INT duplex(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  const char* word = "ON";
  if (oem->nDuplex == 1) word = "OFF";
  else if (oem->nDuplex == 3 || oem->nDuplex == 4) word = ctx->bDriverBooklet ? "ON" : "OFF";
  return PjlPutText(word, bUtf8, out, limit);
}

// The chapter pages shifted by the sheets the page list inserts before them.
INT chapter(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  if (limit <= 0) return 1;
  std::vector<PjlInsertedPages> entries;
  std::vector<std::u16string> texts;  // terminated copies of the entries' fixed-size texts
  const INTERSHEETLIST* list = ctx->pState ? ctx->pState->pPageList : nullptr;
  if (list && list->pPages && list->nPageCount > 0) {
    entries.reserve(list->nPageCount);
    texts.reserve(2 * static_cast<size_t>(list->nPageCount));
    for (LONG i = 0; i < list->nPageCount; ++i) {
      const InterSheetPage& e = list->pPages[i];
      texts.emplace_back(e.szPageNumber, PjlWideLength(e.szPageNumber, 33));
      const WCHAR* pages = texts.back().c_str();
      texts.emplace_back(e.szTabText, PjlWideLength(e.szTabText, 241));
      entries.push_back({pages, e.nPrintType, e.fgUseTabPaper, texts.back().c_str()});
    }
  }
  std::u16string chapters(oem->szChapterPage, PjlWideLength(oem->szChapterPage, 512));
  CHAR* work = static_cast<CHAR*>(std::calloc(static_cast<size_t>(limit) + 1, 1));
  if (!work) return 1;
  RemapChapterPages(entries.data(), static_cast<INT>(entries.size()), chapters.c_str(),
                    ctx->pCaps ? ctx->pCaps->PPS_TabPaperSetting : 0, work, limit);
  PjlPutText(work, bUtf8, out, limit);
  std::free(work);
  return 1;
}

INT number(PjlJob* job, INT bApi, INT bUtf8, CHAR* out, INT limit, SHORT OEMDEV::*field) {
  SETTINGS_ONLY(job, bApi);
  return PjlPutNumber(oem->*field, bUtf8, out, limit);
}
#define NUMBER_FORMATTER(fn, field) \
  INT fn(PjlJob* j, INT a, INT u, INT, CHAR* o, INT l) { return number(j, a, u, o, l, &OEMDEV::field); }
NUMBER_FORMATTER(divideFinish, nPageLoopNum)
NUMBER_FORMATTER(frontH, nFrontImgShiftX)
NUMBER_FORMATTER(frontV, nFrontImgShiftY)
NUMBER_FORMATTER(frontI, nFrontImgShiftGap)
NUMBER_FORMATTER(frontO, nFrontImgShiftOutOfs)
NUMBER_FORMATTER(backH, nBackImgShiftX)
NUMBER_FORMATTER(backV, nBackImgShiftY)
NUMBER_FORMATTER(backI, nBackImgShiftGap)
NUMBER_FORMATTER(backO, nBackImgShiftOutOfs)

// Perfect binding and tab image shift are formatted only while they are on; otherwise the value is
// empty (sent empty, or dropped by "/OMIT").
#define PERFECT_BINDING_ONLY(job, bApi) \
  SETTINGS_ONLY(job, bApi);             \
  if (!oem->bPerfectBinding) return 1

INT pbMode(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  PERFECT_BINDING_ONLY(job, bApi);
  const char* word = oem->nCoverMode == 2 ? "1IN1" : oem->nCoverMode == 3 ? "2IN1" : oem->nCoverMode == 4 ? "3IN1" : "BLANK";
  return PjlPutText(word, bUtf8, out, limit);
}

// The cover source and its media type, weight and colour words.
INT pbTray(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  PERFECT_BINDING_ONLY(job, bApi);
  BYTE n = oem->nCoverTray;
  CHAR source[16];
  CHAR words[3][OPTION_JOB_TEXT_SIZE + 1];
  for (auto& w : words) std::strcpy(w, "NOSET");
  if (n >= 1 && n <= 8) {
    std::snprintf(source, sizeof source, "TRAY%d", n);
    const TRAYINFO& t = oem->PTInfoEach[n - 1];
    const PjlOptionList lists[3] = {PJL_LIST_MEDIATYPE, PJL_LIST_MEDIAWEIGHT, PJL_LIST_MEDIACOLOR};
    const LONG ids[3] = {t.nPaperType2, t.nPaperWeight, t.nPaperColor};
    for (int i = 0; i < 3; ++i)
      if (!PjlListText(ctx->pCaps, lists[i], ids[i], words[i])) std::strcpy(words[i], "NOSET");
  } else if (n >= 9 && n <= 13) {
    std::snprintf(source, sizeof source, "PITRAY%d", n - 8);
  } else if (n >= 14) {
    std::strcpy(source, "PBTRAY");
  } else {
    std::strcpy(source, "NOSET");  // no cover source chosen
  }
  CHAR text[16 + 3 * (OPTION_JOB_TEXT_SIZE + 1) + 4];
  std::snprintf(text, sizeof text, "%s,%s,%s,%s", source, words[0], words[1], words[2]);
  return PjlPutText(text, bUtf8, out, limit, TRUE);
}

INT pbDuplex(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  PERFECT_BINDING_ONLY(job, bApi);
  return PjlPutText(oem->bCoverDuplex ? "ON" : "OFF", bUtf8, out, limit);
}

INT pbTrim(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  PERFECT_BINDING_ONLY(job, bApi);
  return PjlPutText(oem->bCoverTrim ? "ON" : "OFF", bUtf8, out, limit);
}

INT pbSpin(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  PERFECT_BINDING_ONLY(job, bApi);
  return PjlPutNumber(oem->nSpinWidth_mm, bUtf8, out, limit);
}

INT tisInfo(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  if (!oem->bTABImageShift) return 1;
  return PjlPutNumber(oem->nTABWidth_mm, bUtf8, out, limit);
}

}  // namespace

const PjlFormatterRow g_PjlFinishFormatters[] = {
    {"Staple", staple, 0},
    {"HolePunch", holePunch, 0},
    {"Binding", binding, 0},
    {"Duplex", duplex, 0},
    {"Chapter", chapter, 0},
    {"DivideFinish", divideFinish, 0},
    {"ImgShiftMFP_FrontH", frontH, 0},
    {"ImgShiftMFP_FrontV", frontV, 0},
    {"ImgShiftMFP_FrontI", frontI, 0},
    {"ImgShiftMFP_FrontO", frontO, 0},
    {"ImgShiftMFP_BackH", backH, 0},
    {"ImgShiftMFP_BackV", backV, 0},
    {"ImgShiftMFP_BackI", backI, 0},
    {"ImgShiftMFP_BackO", backO, 0},
    {"PBMode", pbMode, 0},
    {"PBTray", pbTray, PJLF_MODEL_TEXT},
    {"PBDuplex", pbDuplex, 0},
    {"PBTrim", pbTrim, 0},
    {"PBSpin", pbSpin, 0},
    {"TISInfo", tisInfo, 0},
    {nullptr, nullptr, 0},
};
