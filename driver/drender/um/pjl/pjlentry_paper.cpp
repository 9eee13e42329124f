// Start-job entries of the paper, the paper sources, the layout, the binding and the finishing.
#include <cstddef>
#include <cstring>

#include "modeldata/capability.h"
#include "modeldata/cmndcdata.h"
#include "modeldata/optionrows.h"
#include "pjl/pjlentry.h"
#include "pjl/pjllookup.h"
#include "settings/oemdev.h"
#include "settings/papergeometry.h"

namespace {

using pjlentry::capsAt;
using pjlentry::EntryHandler;
using pjlentry::send;

// The source id of the automatic tray: row 0 of the tray table.
LONG autoSourceId() { return TrayKeywordTable[0].nTrayId; }

bool isCustomCode(LONG code) { return (code & PAPER_FORM_BIT) || code == PAPER_USER || (code >= 512 && code <= 522); }

bool isBooklet(const OEMDEV* o) { return o->nDuplex == 3 || o->nDuplex == 4; }

void orientation(const PjlEntryWalk& w, const CommandEntry* e) {
  send(w, e, w.oem->nOrientation == 2 ? "Landscape" : "Portrait");
}

void outPaperSize(const PjlEntryWalk& w, const CommandEntry* e) {
  // Custom paper takes two variants, first OutPaperCustomXYI and then the one for the unit. A code
  // of 0, for a paper the model has no row for, goes the plain way.
  if (isCustomCode(PjlOutPaperCode(w.caps, w.oem))) {
    send(w, e, "OutPaperCustomXYI");
    send(w, e, w.oem->byUnitInUserDefPaper ? "OutPaperCustomI" : "OutPaperCustomM");
  } else {
    send(w, e, "OutPaperSize");
  }
}

void printPosition(const PjlEntryWalk& w, const CommandEntry* e) {
  if (!CAPS(w, PrintPosition) ||
      !PaperAllowsPrintPosition(w.caps, static_cast<WORD>(w.oem->nPaperSize), static_cast<WORD>(w.oem->nOutPaperSize)))
    return;
  BYTE p = w.oem->nPrintPosition;
  send(w, e, p == 1 ? "PrnPos_Center" : p == 2 ? "PrnPos_BackEdge" : "PrnPos_TopEdge");
}

void paperOption1(const PjlEntryWalk& w, const CommandEntry* e) {
  if (!CAPS(w, PaperOption1)) return;
  send(w, e, w.oem->bPaperOption1 ? "PaperOption1ON" : "PaperOption1OFF");
}

void trayChain(const PjlEntryWalk& w, const CommandEntry* e) {
  send(w, e, w.oem->nDefaultSource == autoSourceId() ? "TrayChainYES" : "TrayChainNO");
}

void trayMapping(const PjlEntryWalk& w, const CommandEntry* e) { send(w, e, "TrayMappingOFF"); }

// InTray, MediaType, MediaWeight, MediaColor, OutputTray: the variant of the entry's own name,
// whose template carries the value.
void sameName(const PjlEntryWalk& w, const CommandEntry* e) { send(w, e, e->szName); }

void mediaTypeCb(const PjlEntryWalk& w, const CommandEntry* e) {
  SHORT row = 0;
  if (!FindJobMediaTypeRow(w.caps, w.oem, autoSourceId(), &row)) return;
  if (LPCSTR keyword = MediaTypeKeyword(w.caps, row)) send(w, e, keyword);
}

void mediaPrepunched(const PjlEntryWalk& w, const CommandEntry* e) {
  if (!CAPS(w, MediaTypeDetail)) return;
  send(w, e, GetTrayPrePunched(PJL_JOB_SOURCE, w.oem, autoSourceId()) ? "Punch_ON" : "Punch_OFF");
}

void paperArrangement(const PjlEntryWalk& w, const CommandEntry* e) {
  if (CAPS(w, PaperArrangement)) send(w, e, "PaperArrangement");
}

void nup(const PjlEntryWalk& w, const CommandEntry* e) {
  BYTE n = w.oem->nNup;
  if (!w.oem->bNup || n == 7 || n == 8 || n == 9) n = 0;  // posters are no N-up
  static const char* const kNup[] = {"2up", "4up", "6up", "9up", "16up"};
  // By now 0 stands for no N-up. It sends nothing rather than an off variant, and so do 6 and
  // values above 9. An nNup of 2 with bNup set sends 4up.
  if (n >= 1 && n <= 5) send(w, e, kNup[n - 1]);
}

void bindingEdge(const PjlEntryWalk& w, const CommandEntry* e) {
  BYTE b = w.oem->nBinding;
  // With this switch nBinding is itself the index of the eight names: 1 is LongEdgeRight, 4 is
  // ShortEdgeLeft, above 7 is LongEdgeLeft. Without it the same byte is read as a BINDING_ code
  // further down.
  if (CAPS(w, BindingEdge)) {  // the model binds on any of four edges
    static const char* const kEdges[] = {"LongEdgeLeft",  "LongEdgeRight",  "LongEdgeTop",  "LongEdgeBottom",
                                         "ShortEdgeLeft", "ShortEdgeRight", "ShortEdgeTop", "ShortEdgeBottom"};
    send(w, e, kEdges[b <= 7 ? b : 0]);
    return;
  }
  LONG edge = b;
  // The edge is worked out from paper and orientation in two cases: the setting is automatic, or
  // BookletPrint is 1 and the job is a booklet, where the job's own choice is replaced. An answer
  // other than right or top goes out as left.
  if (b == BINDING_AUTO || (CAPS(w, BookletPrint) == 1 && isBooklet(w.oem)))
    edge = ResolveAutoBinding(w.caps, GetEffectiveOutPaperSize(w.caps, w.oem), w.oem->nOrientation, w.oem);
  send(w, e, edge == BINDING_RIGHT ? "RightBinding" : edge == BINDING_TOP ? "TopBinding" : "LeftBinding");
}

void duplex(const PjlEntryWalk& w, const CommandEntry* e) {
  // A booklet on a model without BookletPrint is not sent as duplex: nDuplex 3 gives DuplexOFF
  // with the switch at 0 and DuplexON with it at 1. The layout handler tests the same condition
  // for LayoutBooklet4in1, so the two have to change together.
  bool off = w.oem->nDuplex == 1 || (isBooklet(w.oem) && !CAPS(w, BookletPrint));
  send(w, e, off ? "DuplexOFF" : "DuplexON");
}

void layout(const PjlEntryWalk& w, const CommandEntry* e) {
  // The layout switch outranks the booklet, so a job with both sends only its layout variant. Mode
  // 1 gives LayoutRpt2in1, 5 gives TwoRepeatR_D, and 0 or above 5 LayoutNormal2in1.
  if (w.oem->bLayout) {
    static const char* const kModes[] = {"LayoutRpt2in1", "TwoRepeatR_L", "TwoRepeatR_R", "TwoRepeatR_U",
                                         "TwoRepeatR_D"};
    BYTE m = w.oem->nLayoutMode;
    send(w, e, m >= 1 && m <= 5 ? kModes[m - 1] : "LayoutNormal2in1");
  } else if (isBooklet(w.oem) && !CAPS(w, BookletPrint)) {
    send(w, e, "LayoutBooklet4in1");
  } else {
    send(w, e, w.oem->bMusenToji ? "LayoutAdhesive" : "LayoutNormal");
  }
}

void chapter(const PjlEntryWalk& w, const CommandEntry* e) {
  // Chapter mode with an empty page string counts as off. The list pointer is set before the send
  // because the value is made from it. Only the pointer is stored, so the list has to outlive its
  // use.
  if (w.oem->bChapterMode && w.oem->szChapterPage[0]) {
    // The chapter value is made from the job's per-user page list.
    if (w.in->ppChapterPageList) *w.in->ppChapterPageList = w.in->pPageList;
    send(w, e, "ChapterON");
  } else {
    send(w, e, "ChapterOFF");
  }
}

// Keeps a known entry silent: EmitPaperEntry still answers TRUE for it, where a missing row would
// pass it on as unknown.
void nothing(const PjlEntryWalk&, const CommandEntry*) {}

void tandem(const PjlEntryWalk& w, const CommandEntry* e) { send(w, e, w.oem->bTandem ? "TandemON" : "TandemOFF"); }

void divideFinish(const PjlEntryWalk& w, const CommandEntry* e) {
  if (w.oem->bPageLoop) send(w, e, "DivideFinish");
}

void perfectBindMode(const PjlEntryWalk& w, const CommandEntry* e) {
  if (!w.oem->bPerfectBinding) {
    send(w, e, "PBMode_OFF");
    return;
  }
  BYTE m = w.oem->nCoverMode;
  send(w, e, m == 3 || m == 4 ? "PBMode_ON" : "PBMode_ExceptNin1");
}

void tabImageShift(const PjlEntryWalk& w, const CommandEntry* e) {
  send(w, e, w.oem->bTABImageShift ? "TABImageShift_ON" : "TABImageShift_OFF");
}

// The variant name comes from the model's finishing table: the first row whose nValue equals
// nStapleMode supplies its keyword. Stapling off, no table and no matching row all end in
// StapleOFF.
void staple(const PjlEntryWalk& w, const CommandEntry* e) {
  if (w.oem->bStaple && w.caps && w.caps->pStaple) {
    const FinishingEntry* rows = static_cast<const FinishingEntry*>(w.caps->pStaple);
    // The table ends at an empty keyword; 4096 caps the scan should that end be absent.
    for (int i = 0; i < 4096 && rows[i].head.szKeyword[0]; ++i) {
      if (rows[i].head.nValue == w.oem->nStapleMode) {
        char keyword[CMD_NAME_SIZE] = {};
        lstrcpynA(keyword, rows[i].head.szKeyword, CMD_NAME_SIZE);
        send(w, e, keyword);
        return;
      }
    }
  }
  send(w, e, "StapleOFF");
}

void finish(const PjlEntryWalk& w, const CommandEntry* e) {
  // Centre stapling is reached in two ways: bCenterStapleFold with bStaple clear, or bStaple with
  // mode 8. With bStaple set, bCenterStapleFold is not read. The mode numbers are fixed here and
  // do not come from the model's table as in staple: 6 is FinishAny2Point.
  if (!w.oem->bStaple) {
    send(w, e, w.oem->bCenterStapleFold ? "CenterStaple" : "FinishNone");
    return;
  }
  switch (w.oem->nStapleMode) {
    case 3: send(w, e, "FinishLeft1Point"); break;
    case 4: send(w, e, "FinishRight1Point"); break;
    case 5: case 6: case 7: send(w, e, "FinishAny2Point"); break;
    case 8: send(w, e, "CenterStaple"); break;
    default: send(w, e, "FinishNone"); break;
  }
}

void holePunch(const PjlEntryWalk& w, const CommandEntry* e) {
  const char* v = "HolePunchOFF";
  if (w.oem->bPunch) {
    // The values 1, 2 and 3 stand for two, three and four holes, and so do the triples 4 to 6, 7
    // to 9 and 10 to 12. Thus 8 sends ThreeHoles, while 0 or 13 leaves HolePunchOFF even though
    // bPunch is set.
    switch (w.oem->nPunchNum) {
      case 1: case 4: case 5: case 6: v = "TwoHoles"; break;
      case 2: case 7: case 8: case 9: v = "ThreeHoles"; break;
      case 3: case 10: case 11: case 12: v = "FourHoles"; break;
      default: break;
    }
  }
  send(w, e, v);
}

void trim(const PjlEntryWalk& w, const CommandEntry* e) { send(w, e, w.oem->bTrim ? "TrimON" : "TrimOFF"); }

void pileMode(const PjlEntryWalk& w, const CommandEntry* e) {
  send(w, e, w.oem->bPileMode ? "PileModeON" : "PileModeOFF");
}

void jobOffset(const PjlEntryWalk& w, const CommandEntry* e) {
  send(w, e, w.oem->bJobOffset ? "JobOffsetON" : "JobOffsetOFF");
}

void outputOrder(const PjlEntryWalk& w, const CommandEntry* e) {
  BYTE m = w.oem->nOutputMode;
  send(w, e, m == 1 ? "FaceDownNOne" : m == 2 ? "FaceUpNOne" : m == 3 ? "FaceUpOneN" : "FaceDownOneN");
}

void centerErase(const PjlEntryWalk& w, const CommandEntry* e) {
  // Only exactly 1 counts as on; another nonzero value sends CenterEraseOFF, unlike the plain
  // switches nearby.
  send(w, e, w.oem->bCenterErase == 1 ? "CenterEraseON" : "CenterEraseOFF");
}

void folding(const PjlEntryWalk& w, const CommandEntry* e) {
  if (!w.oem->bFolding) {
    // Goes with finish: bCenterStapleFold with bStaple and bFolding clear sends CenterStaple there
    // and FoldCntrFoldIn here.
    send(w, e, w.oem->bCenterStapleFold ? "FoldCntrFoldIn" : "FoldingOFF");
    return;
  }
  static const char* const kModes[] = {"Z_Fold2",         "Z_Fold1",          "FoldCntrFoldIn", "HalfFoldOut",
                                       "LetterFoldIn",    "LetterFoldOut",    "ZigzagFoldIn",   "ZigzagFoldOut",
                                       "DParallelFoldIn", "DParallelFoldOut", "GateFoldIn",     "GateFoldOut",
                                       "MLetterFoldIn",   "MLetterFoldOut",   "MHalfFold"};
  BYTE m = w.oem->nFoldingMode;
  // Modes count from 1: 3 gives FoldCntrFoldIn and 15 MHalfFold. 0 and values above 15 give
  // HalfFoldIn, which has no slot in the table.
  send(w, e, m >= 1 && m <= 15 ? kModes[m - 1] : "HalfFoldIn");
}

// A cover the device inserts: blank (mode 4) or printed (mode 5); covers the driver makes itself
// are no business of the device.
void cover(const PjlEntryWalk& w, const CommandEntry* e, BYTE on, BYTE mode, size_t byDriver,
           const char* blank, const char* printed, const char* off) {
  // byDriver is the byte offset of a model switch, and a nonzero value there forces the off
  // variant. Without a capability record capsAt reads 0, so the job's own setting counts. A mode
  // other than 4 or 5 is also sent as off.
  if (on && !capsAt(w, byDriver)) send(w, e, mode == 4 ? blank : mode == 5 ? printed : off);
  else send(w, e, off);
}

void frontCover(const PjlEntryWalk& w, const CommandEntry* e) {
  cover(w, e, w.oem->bFrontCover, w.oem->nFrontCoverMode, offsetof(CMNDCDATA, FCoverPrint), "Blank_Fcover_PJL",
        "Print_Fcover_PJL", "FrontCoverOFF");
}

void backCover(const PjlEntryWalk& w, const CommandEntry* e) {
  cover(w, e, w.oem->bBackCover, w.oem->nBackCoverMode, offsetof(CMNDCDATA, BCoverPrint), "Blank_Bcover_PJL",
        "Print_Bcover_PJL", "BackCoverOFF");
}

void piFrontCover(const PjlEntryWalk& w, const CommandEntry* e) { send(w, e, "PIFrontCoverOFF"); }
void piBackCover(const PjlEntryWalk& w, const CommandEntry* e) { send(w, e, "PIBackCoverOFF"); }

void ohpInterleave(const PjlEntryWalk& w, const CommandEntry* e) {
  BYTE m = w.oem->nOHPMode;
  if (w.oem->bOHP && !CAPS(w, OHPPrint))
    send(w, e, m == 1 ? "Blank_OHPInt" : m == 2 ? "Duplicate_OHPInt" : "OHP_InterleaveOFF");
  else
    send(w, e, "OHP_InterleaveOFF");
}

void withHeaderPage(const PjlEntryWalk& w, const CommandEntry* e) {
  // Nothing at all is sent in this case, whereas cover and ohpInterleave send their off variant.
  if (CAPS(w, SeparatePagePrintByDriver)) return;  // the driver prints it
  bool on = w.oem->CoverPrinter.bSeparator && w.oem->CoverPrinter.nSeparatorMode == 1;
  send(w, e, on ? "WithHeaderPageON" : "WithHeaderPageOFF");
}

struct EntryRow {
  const char* name;
  EntryHandler handler;
};

const EntryRow kEntries[] = {
    {"Orientation", orientation},
    {"OutPaperSize", outPaperSize},
    {"PrintPositionSetting", printPosition},
    {"PaperOption1", paperOption1},
    {"TrayChain", trayChain},
    {"TrayMapping", trayMapping},
    {"InTray", sameName},
    {"MediaType", sameName},
    {"MediaWeight", sameName},
    {"MediaColor", sameName},
    {"OutputTray", sameName},
    {"MediaType_cb", mediaTypeCb},
    {"MediaPrepunched", mediaPrepunched},
    {"PaperArrangement", paperArrangement},
    {"Nup", nup},
    {"BindingEdge", bindingEdge},
    {"Duplex", duplex},
    {"Layout", layout},
    {"Chapter", chapter},
    {"ImageShift", nothing},
    {"Tandem", tandem},
    {"DivideFinish", divideFinish},
    {"PerfectBindMode", perfectBindMode},
    {"TABImageShift", tabImageShift},
    {"Staple", staple},
    {"Finish", finish},
    {"HolePunch", holePunch},
    {"Trim", trim},
    {"PileMode", pileMode},
    {"JobOffset", jobOffset},
    {"OutputOrder", outputOrder},
    {"CenterErase", centerErase},
    {"Folding", folding},
    {"FrontCover", frontCover},
    {"BackCover", backCover},
    {"PIFrontCover", piFrontCover},
    {"PIBackCover", piBackCover},
    {"OHP_Interleave", ohpInterleave},
    {"WithHeaderPage", withHeaderPage},
};

}  // namespace

SHORT PjlOutPaperCode(const CMNDCDATA* pCaps, const OEMDEV* pOemDev) {
  if (!pCaps || !pOemDev) return 0;
  LONG code = pOemDev->nOutPaperSize;
  SHORT imposed = 0;
  bool hasImposed = GetImposedPaperInfo(pCaps, pOemDev, nullptr, &imposed, nullptr, nullptr) != FALSE;
  // The two "same as" codes take the imposed paper if there is one, else the job paper. The twice
  // code takes the job paper even when an imposed one exists, and an explicit output size gives
  // way to the imposed paper.
  if (code == OUTPAPER_SAME_356 || code == OUTPAPER_SAME) code = hasImposed ? imposed : pOemDev->nPaperSize;
  else if (code == OUTPAPER_TWICE) code = pOemDev->nPaperSize;
  else if (hasImposed) code = imposed;
  // Has to follow the steps above, since nPaperSize may itself be a custom or form code. Folded
  // into PAPER_USER, it is looked up by the user size's row, and a model without that row gives 0.
  if (IsCustomOrFormCode(code)) code = PAPER_USER;
  return FindPaperSizeRow(pCaps, code) ? static_cast<SHORT>(code) : 0;
}

// TRUE says that the name is known even when its handler stays silent, as nup does for a job
// without N-up. A name with no row in kEntries gives FALSE.
BOOL EmitPaperEntry(const PjlEntryWalk& w, const CommandEntry* e) {
  for (const EntryRow& r : kEntries) {
    if (std::strcmp(e->szName, r.name) == 0) {
      r.handler(w, e);
      return TRUE;
    }
  }
  return FALSE;
}
