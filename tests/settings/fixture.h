// A small capability record for the settings tests: a handful of model papers, custom-size ranges
// and finishing rows, held in the fixture's own memory.
#pragma once

#include <cstring>
#include <vector>

#include "modeldata/capability.h"
#include "settings/oemdevcore.h"

namespace settings_test {

// Builds a zeroed capability record, fills in its limits and five papers, and owns the vectors its
// list pointers refer to. A list ends at a row with an empty keyword, so adding a row first drops
// that end row and Close puts it back. Growing a vector can move its rows, so Close must run after
// the last AddPaper and before the record is read; the constructor and AddStaple call it
// themselves. The free functions supply a built-in settings record and custom paper entries.
struct ModelFixture {
  CMNDCDATA cmn;
  std::vector<PaperSizeEntry> papers;
  std::vector<FinishingEntry> staples;
  std::vector<OptionTextEntry> mediaTypes;
  std::vector<InTrayEntry> trays;
  std::vector<ResolutionEntry> resolutions;
  std::vector<OptionEntry> selectColors;

  ModelFixture() {
    memset(&cmn, 0, sizeof cmn);
    cmn.rcDefaultMargin[0] = cmn.rcDefaultMargin[1] = cmn.rcDefaultMargin[2] = cmn.rcDefaultMargin[3] = 42;
    cmn.sUserPaperWidthMin = 900;
    cmn.sUserPaperWidthMax = 3000;
    cmn.sUserPaperLengthMin = 1400;
    cmn.sUserPaperLengthMax = 12000;
    cmn.nPaperLimitMinWidth = 500;
    cmn.nPaperLimitMaxWidth = 3300;
    cmn.nPaperLimitMinLength = 500;
    cmn.nPaperLimitMaxLength = 13000;
    cmn.sCopiesMax = 9999;
    cmn.nZoomMax = 400;
    cmn.nZoomMin = 25;
    AddPaper("A4", 9, u"A4", 2100, 2970, 43, "A5", 11, 1485, 2100);
    AddPaper("A3", 8, u"A3", 2970, 4200, 43, "A4", 9, 2100, 2970);
    AddPaper("Letter", 1, u"Letter", 2159, 2794, 42, "", 0, 0, 0);
    AddPaper("A5", 11, u"A5", 1485, 2100, 43, "", 0, 0, 0);
    AddPaper("UserPaper", 256, u"User Defined", 2100, 2970, 40, "", 0, 0, 0);
    Close();
  }

  void AddPaper(const char* key, LONG id, const char16_t* name, LONG w, LONG l, LONG margin,
                const char* halfKey, LONG halfId, LONG halfW, LONG halfL) {
    PaperSizeEntry e;
    memset(&e, 0, sizeof e);
    e.dwSize = sizeof e;
    strncpy(e.szKeyword, key, 31);
    e.nPaperId = id;
    for (int i = 0; name[i] && i < 47; ++i) e.szName[i] = name[i];
    e.lWidth = w;
    e.lLength = l;
    for (LONG& m : e.alMargin) m = margin;
    // An empty half key leaves bHalfComplete and the half-size fields at zero. The key is
    // dereferenced here, so it must not be null.
    if (halfKey[0]) {
      e.bHalfComplete = 1;
      strncpy(e.szHalfKeyword, halfKey, 31);
      e.nHalfPaperId = halfId;
      e.lHalfWidth = halfW;
      e.lHalfLength = halfL;
      strcpy(e.szHalfJobText, "HALF");
    }
    strcpy(e.szJobText, key);
    // Drops the end row so that the new paper lands before it. After construction the vector holds
    // six rows; adding one pops to five and pushes to six, and the next Close makes seven.
    if (!papers.empty() && !papers.back().szKeyword[0]) papers.pop_back();
    papers.push_back(e);
  }

  // Ends every list with its empty row and points the record at the lists.
  void Close() {
    auto end = [](auto& v) {
      if (v.empty() || v.back().dwSize) {
        v.emplace_back();
        memset(&v.back(), 0, sizeof v.back());
      }
    };
    // Adds an end row only when the last row has a keyword, so repeated calls do not lengthen the
    // list.
    if (papers.empty() || papers.back().szKeyword[0]) {
      papers.emplace_back();
      memset(&papers.back(), 0, sizeof papers.back());
    }
    cmn.pPaperSize = papers.data();
    // Until a staple is added, pStaple keeps the null left by the constructor's memset.
    if (!staples.empty()) {
      if (staples.back().head.szKeyword[0]) {
        staples.emplace_back();
        memset(&staples.back(), 0, sizeof staples.back());
      }
      cmn.pStaple = staples.data();
    }
    (void)end;
  }

  void AddStaple(const char* key, LONG value, const LONG values[12]) {
    if (!staples.empty() && !staples.back().head.szKeyword[0]) staples.pop_back();
    FinishingEntry e;
    memset(&e, 0, sizeof e);
    e.head.dwSize = sizeof e;
    strncpy(e.head.szKeyword, key, 31);
    e.head.nValue = value;
    memcpy(e.alValues, values, sizeof e.alValues);
    staples.push_back(e);
    Close();
  }
};

inline OEMDEV BuiltIn() {
  OEMDEV r;
  InitBuiltInOemDev(&r);
  return r;
}

// A custom paper entry with printable edges 4.2 mm in from every side.
inline CustomPaperEntry Custom(const char16_t* name, SHORT code, LONG w, LONG l) {
  CustomPaperEntry e;
  memset(&e, 0, sizeof e);
  for (int i = 0; name[i] && i < 35; ++i) e.szName[i] = name[i];
  e.nCode = code;
  e.nWidth = w;
  e.nLength = l;
  e.nLeft = 4200;
  e.nTop = 4200;
  // The far edges are positions, not margins: a width of 210000 gives a right edge of 205800.
  e.nRight = w - 4200;
  e.nBottom = l - 4200;
  return e;
}

}  // namespace settings_test
