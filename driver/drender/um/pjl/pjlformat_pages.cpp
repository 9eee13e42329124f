// Value formatters of the per-page list: the number of the current entry, the pages it inserts and
// all its settings in one line. They need the per-page context (page list, current entry, entry
// texts and kinds); without it, or with a current entry outside the list, they give no value.
#include <cstdio>
#include <cstring>
#include <string>

#include "modeldata/capability.h"
#include "modeldata/cmndcdata.h"
#include "modeldata/optionrows.h"
#include "pjl/pjlformat.h"
#include "settings/oemdev.h"

namespace {

// The current entry of the page list, null when the list is missing or the index is outside it.
const InterSheetPage* currentEntry(const PjlFormatContext* ctx) {
  const PjlValueState* state = ctx->pState;
  if (!state || !state->pPageList || !state->pPageList->pPages) return nullptr;
  SHORT i = state->nCurrentEntry;
  if (i < 0 || i >= state->pPageList->nPageCount) return nullptr;
  return &state->pPageList->pPages[i];
}

INT ppsIndex(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  if (!ctx->pState || !job->pszPlaceholderName) return 0;
  const char* digits = job->pszPlaceholderName + std::strlen("PPSIndex");
  DWORD number = 0;
  for (const char* p = digits; *p >= '0' && *p <= '9'; ++p) number = number * 10 + static_cast<DWORD>(*p - '0');
  SHORT n = static_cast<SHORT>(number - 1);
  if (n < 0) return 0;  // no number, or 0
  return PjlPutNumber(static_cast<SHORT>(ctx->pState->nCurrentEntry + n + 1), bUtf8, out, limit);
}

INT ppsInsertPages(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  const InterSheetPage* e = currentEntry(ctx);
  if (!e || e->nInsertPages <= 1) return 0;
  return PjlPutNumber(e->nInsertPages, bUtf8, out, limit);
}

const char* stapleWord(LONG m) {
  switch (m) {
    case 3: return "LEFT1POINT";
    case 4: return "RIGHT1POINT";
    case 5: case 6: case 7: return "ANY2POINT";
    default: return "OFF";
  }
}

// The thirteen words of the current entry.
INT ppsParam(PjlJob* job, INT bApi, INT bUtf8, INT, CHAR* out, INT limit) {
  SETTINGS_ONLY(job, bApi);
  const InterSheetPage* e = currentEntry(ctx);
  const PjlValueState* state = ctx->pState;
  if (!e || !state->ppEntryTexts || !state->pEntryKinds) return 0;
  SHORT index = state->nCurrentEntry;
  const CHAR* pages = state->ppEntryTexts[index];
  LONG kind = state->pEntryKinds[index];

  const char* print = "BLANK";
  const char* sides = "OFF";
  switch (kind) {
    case 1: print = "PRINT"; break;
    case 2: print = "PRINT"; sides = "ON"; break;
    case 3: print = "PRINT"; sides = oem->nDuplex == 1 ? "OFF" : "ON"; break;
    default:
      if (e->fgUseTabPaper && ctx->pCaps && ctx->pCaps->PPS_TabPaper == 2) print = "PRINT";
      break;
  }
  CHAR side = PjlBindingSide(ctx);
  const char* binding = side == 'R' ? "RIGHT" : side == 'T' ? "TOP" : "LEFT";

  LONG s = e->nPaperSource == 32767 ? oem->nDefaultSource : static_cast<SHORT>(e->nPaperSource & 0xFFFF);
  CHAR source[OPTION_JOB_TEXT_SIZE + 1] = {};
  for (int i = 0; ctx->pTrays && i < 64; ++i) {
    const TrayKeywordRow& row = ctx->pTrays[i];
    if (row.nTrayId == 0 || row.nTrayId == s || !row.szKeyword[0]) {
      std::memcpy(source, row.szJobText, strnlen(row.szJobText, sizeof row.szJobText));
      break;
    }
  }

  CHAR media[3][OPTION_JOB_TEXT_SIZE + 1];
  for (auto& m : media) std::strcpy(m, "NOSET");
  const char* punched = "OFF";
  const TRAYINFO* t = nullptr;
  if (s != PjlTraySourceId(ctx->pTrays, "PITray1") && s != PjlTraySourceId(ctx->pTrays, "PITray2")) {
    if (s == PjlAutoSourceId(ctx->pTrays)) {
      t = &oem->PTInfoAuto;
    } else {
      for (int i = 0; i < OEMDEV_TRAY_COUNT && !t; ++i)
        if (oem->PTInfoEach[i].nValue == s) t = &oem->PTInfoEach[i];
    }
  }
  if (t) {
    const PjlOptionList lists[3] = {PJL_LIST_MEDIATYPE, PJL_LIST_MEDIAWEIGHT, PJL_LIST_MEDIACOLOR};
    const LONG ids[3] = {t->nPaperType2, t->nPaperWeight, t->nPaperColor};
    for (int i = 0; i < 3; ++i)
      if (!PjlListText(ctx->pCaps, lists[i], ids[i], media[i])) std::strcpy(media[i], "NOSET");
    punched = t->nPaperPrePunched ? "ON" : "OFF";
  }

  CHAR tab[8] = "NONE";
  const INTERSHEETLIST* list = state->pPageList;
  if (e->fgUseTabPaper) {
    if (list->nTabCount == 1) std::strcpy(tab, "TAB");
    else if (list->nTabCount >= 2 && list->nTabCount <= 15) std::snprintf(tab, sizeof tab, "TAB%d", static_cast<int>(list->nTabCount));
  }

  const char* stapleText;
  if (e->nStaple == 255 && oem->bCenterStapleFold) stapleText = "CENTER";
  else if (e->nStaple == 255) stapleText = stapleWord(oem->bStaple ? oem->nStapleMode : 0);
  else if (e->nStaple == 1) stapleText = stapleWord(oem->nStapleMode);
  else
    switch (e->nStaple) {
      case 261: stapleText = "LEFT1POINT"; break;
      case 262: stapleText = "RIGHT1POINT"; break;
      case 263: case 264: case 265: stapleText = "ANY2POINT"; break;
      case 266: stapleText = "CENTER"; break;
      default: stapleText = "OFF"; break;
    }

  const char* punch = "OFF";
  if (ctx->pCaps && ctx->pCaps->PPS_HolePunch) {
    LONG v = e->nHolePunch == 255 ? (oem->bPunch ? oem->nPunchNum : 0) : e->nHolePunch == 1 ? oem->nPunchNum : 0;
    punch = v >= 4 && v <= 6 ? "2" : v >= 7 && v <= 9 ? "3" : v >= 10 && v <= 12 ? "4" : "OFF";
  }

  const char* end = e->fgStapleEnd == 1 ? "END" : "CONT";
  // The entry text is the page list as the UI core gave it; the expander strips it like any other
  // outside text.
  const char* pagesText = pages ? pages : "";
  size_t size = std::strlen(pagesText) + std::strlen(source) + 3 * (OPTION_JOB_TEXT_SIZE + 1) + 128;
  std::string text(size, '\0');
  int n = std::snprintf(text.data(), size, "%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s", print, binding, sides, source,
                        media[0], media[1], media[2], punched, tab, stapleText, punch, end, pagesText);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return PjlPutText(text.c_str(), bUtf8, out, limit);
}

}  // namespace

// "PPSInsertPage", "PPSParam2" and "PPSMediaPrePrinted" have no formatter: they give an empty value
// like any unknown name.
const PjlFormatterRow g_PjlPageFormatters[] = {
    {"PPSInsertPages", ppsInsertPages, 0},
    {"PPSParam", ppsParam, 0},
    {"PPSIndex", ppsIndex, PJLF_NAME_PREFIX},
    {nullptr, nullptr, 0},
};
