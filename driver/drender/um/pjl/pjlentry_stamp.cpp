// Start-job entries of the marks printed on the pages: date and time, page numbers, numbering,
// header and footer, and copy protection.
#include <cstddef>
#include <cstring>

#include "modeldata/cmndcdata.h"
#include "pjl/pjlentry.h"
#include "settings/oemdev.h"

namespace {

using pjlentry::capsAt;
using pjlentry::EntryHandler;
using pjlentry::send;
// The dialog and page-number types are 1 unless the model names another (a model without the key
// leaves 0 in the record).
LONG typeAt(const PjlEntryWalk& w, size_t offset) {
  // capsAt gives 0 when there is no capability record, so such a job has type 1 as well.
  LONG type = capsAt(w, offset);
  return type > 0 ? type : 1;
}
// The member has to be as large as a LONG, because capsAt copies that many bytes from its offset.
#define TYPE_NUMBER(w, member) typeAt(w, offsetof(CMNDCDATA, member))

const DATETIMEPAGENO& dtp(const PjlEntryWalk& w) { return w.oem->DateTimePageNo; }

// A mark that the model prints with the header and footer needs both switches; one it prints as a
// number needs only its own.
bool markOn(const PjlEntryWalk& w, BYTE own) {
  // This switch is tested first and decides alone when a model has both. A model with neither has
  // no such mark: the result is false even with the job's own switch set.
  if (CAPS(w, HeaderFooterNumber_HeaderFooter)) return w.oem->bHeadFooter && own;
  if (CAPS(w, HeaderFooterNumber_Number)) return own != 0;
  return false;
}
bool dateOn(const PjlEntryWalk& w) { return markOn(w, dtp(w).bDateTime); }
bool numberingOn(const PjlEntryWalk& w) { return markOn(w, w.oem->bNumbering); }
bool copyMarksOn(const PjlEntryWalk& w) {
  const OEMDEV* o = w.oem;
  // bCopyProtect by itself is not enough: unless at least one of the five marks is chosen, the
  // handlers that ask here treat copy protection as off.
  return o->bCopyProtect && (o->bStamp || o->bTimeDate || o->bSerialNo || o->bDistributionNumber || o->bJobNumber);
}

// Positions 2 to 9 name themselves; any other is the top left corner.
const char* const kPositions[] = {"TopLeft", "TopLeft", "TopLeft", "Top", "TopRight", "Left", "Center",
                                  "Right", "BottomLeft", "Bottom", "BottomRight"};
// Colours 2 to 7 name themselves; any other is black.
const char* const kColours[] = {"Black", "Black", "Black", "Red", "Green", "Blue", "Yellow", "Magenta", "Cyan"};

// Builds the variant name from two parts: DPE_DateTime and TopRight give DPE_DateTimeTopRight. The
// result has to match a variant of the entry, or PjlSendVariant sends nothing.
void sendNamed(const PjlEntryWalk& w, const CommandEntry* e, const char* prefix, const char* word) {
  char variant[CMD_NAME_SIZE * 2];
  lstrcpynA(variant, prefix, CMD_NAME_SIZE);
  // This fits exactly: the prefix takes at most CMD_NAME_SIZE - 1 characters, and strncat adds at
  // most CMD_NAME_SIZE and a terminator. Raising either limit needs a larger buffer.
  std::strncat(variant, word, CMD_NAME_SIZE);
  send(w, e, variant);
}
void sendPosition(const PjlEntryWalk& w, const CommandEntry* e, const char* prefix, SHORT code) {
  // Codes sit one place further on in the table: 2 reads index 3, Top, and 9 reads index 10,
  // BottomRight, the last one. The range test sends other codes, negative ones included, to index
  // 0.
  sendNamed(w, e, prefix, kPositions[code >= 2 && code <= 9 ? code + 1 : 0]);
}
void sendColour(const PjlEntryWalk& w, const CommandEntry* e, const char* prefix, SHORT code) {
  // Shifted by one as for positions: 2 reads index 3, Red, and 7 reads index 8, Cyan, while 1 and
  // 8 both give Black.
  sendNamed(w, e, prefix, kColours[code >= 2 && code <= 7 ? code + 1 : 0]);
}

void dateStamp(const PjlEntryWalk& w, const CommandEntry* e) {
  // Asks the model's switches through markOn, whereas the DPE_DateTime entries go by bDateTime
  // alone, so one job can send DateStampNone beside DPE_DateTimeON.
  if (!dateOn(w)) send(w, e, "DateStampNone");
  else send(w, e, dtp(w).nDT_PagetoPrint == 2 ? "DateStampFrntCvr" : "DateStampAllPages");
}

void dpeDateTime(const PjlEntryWalk& w, const CommandEntry* e) {
  send(w, e, dtp(w).bDateTime ? "DPE_DateTimeON" : "DPE_DateTimeOFF");
}

// DPE_DateTimeDate and DPE_DateTimeTime: the variant of the entry's name, with the date on.
void dpeDateTimePart(const PjlEntryWalk& w, const CommandEntry* e) {
  if (dtp(w).bDateTime) send(w, e, e->szName);
}

void dpeDateTimePagetoPrint(const PjlEntryWalk& w, const CommandEntry* e) {
  if (dtp(w).bDateTime) send(w, e, dtp(w).nDT_PagetoPrint == 2 ? "DPE_DateTime1stPageOnly" : "DPE_DateTimeAllPages");
}

void dpeDateTimePosition(const PjlEntryWalk& w, const CommandEntry* e) {
  if (dtp(w).bDateTime) sendPosition(w, e, "DPE_DateTime", dtp(w).nDT_Position);
}

void dpeDateTimeColor(const PjlEntryWalk& w, const CommandEntry* e) {
  if (dtp(w).bDateTime) sendColour(w, e, "DPE_DateTime", dtp(w).nDT_Color);
}

void pageStamp(const PjlEntryWalk& w, const CommandEntry* e) {
  if (!w.oem->bHeadFooter || !w.oem->bPageStamp) return;
  BYTE m = w.oem->nPageStampMode;
  send(w, e, m == 1 ? "PageStampNoFrntCvr" : m == 2 ? "PageStampNoCvr" : "PageStampAllPages");
}

void dpePageNumSkipPages(const PjlEntryWalk& w, const CommandEntry* e) {
  // This entry serves dialog type 2 and dpePageNumber types 1 and 4, so a job sends at most one of
  // the two, and with type 3 neither. With page numbers off this one is silent, while
  // dpePageNumber sends an off variant.
  if (TYPE_NUMBER(w, DateTimePage_DlgType) != 2 || !dtp(w).bPageNo) return;
  SHORT c = dtp(w).nPN_PrintCover;
  send(w, e, c == 1 ? "DPE_PageNumSkip1st" : c == 2 ? "DPE_PageNumSkip1stLast" : "DPE_PageNumSkipNoPages");
}

void dpePageNumber(const PjlEntryWalk& w, const CommandEntry* e) {
  LONG type = TYPE_NUMBER(w, DateTimePage_DlgType);
  if (type != 1 && type != 4) return;
  // nPN_PrintCover counts only with bPN_PrintCoverCK set: 2 then gives DPE_PageNumPrintBCover and
  // other values DPE_PageNumPrintFBCover.
  if (!dtp(w).bPageNo) send(w, e, "DPE_PageNumberOFF");
  else if (!dtp(w).bPN_PrintCoverCK) send(w, e, "DPE_PageNumPrintNotCover");
  else send(w, e, dtp(w).nPN_PrintCover == 2 ? "DPE_PageNumPrintBCover" : "DPE_PageNumPrintFBCover");
}

void dpePageNumPosition(const PjlEntryWalk& w, const CommandEntry* e) {
  if (dtp(w).bPageNo) sendPosition(w, e, "DPE_PageNum", dtp(w).nPN_PrintNumPos);
}

void dpePageNumColor(const PjlEntryWalk& w, const CommandEntry* e) {
  if (dtp(w).bPageNo) sendColour(w, e, "DPE_PageNum", dtp(w).nPN_PrintNumColor);
}

// PageNumberType is a separate model value from DateTimePage_DlgType, so the DPE_PN_ entries are
// switched independently of dpePageNumber.
bool pageNumberType2(const PjlEntryWalk& w) {
  return TYPE_NUMBER(w, PageNumberType) == 2 && dtp(w).bPageNo;
}

void dpePnPageNumFormat(const PjlEntryWalk& w, const CommandEntry* e) {
  if (!pageNumberType2(w)) return;
  static const char* const kFormats[] = {"DPE_PN_PageNum_Pn", "DPE_PN_PageNum_n_n", "DPE_PN_PageNum_n",
                                         "DPE_PN_PageNum_-n-", "DPE_PN_PageNum_n-n"};
  BYTE f = dtp(w).bPN_PageNumFormat;
  // A format of 3 gives DPE_PN_PageNum_-n-; 0 and values above 4 give DPE_PN_PageNum_Pn.
  send(w, e, kFormats[f >= 1 && f <= 4 ? f : 0]);
}

void dpePnChapterNum(const PjlEntryWalk& w, const CommandEntry* e) {
  if (pageNumberType2(w)) send(w, e, "DPE_PN_ChapterNum");
}

void numbering(const PjlEntryWalk& w, const CommandEntry* e) {
  // The order matters: first whether the mark is on for this model, then its type, and only then
  // the pages. A nonzero nNumberingType sends WatermarkNumber whatever nNumberingMode says.
  if (!numberingOn(w)) send(w, e, "NumberingNone");
  else if (w.oem->nNumberingType) send(w, e, "WatermarkNumber");
  else send(w, e, w.oem->nNumberingMode == 1 ? "NumberingFrntCvr" : "NumberingAllPages");
}

void dpeNumbering(const PjlEntryWalk& w, const CommandEntry* e) {
  // Goes by bNumberingPRN, not by the bNumbering that the Numbering entry reads. Under dialog
  // types other than 4 nothing is sent, not even the off variant.
  if (TYPE_NUMBER(w, DateTimePage_DlgType) == 4)
    send(w, e, dtp(w).bNumberingPRN ? "DPE_NumberingON" : "DPE_NumberingOFF");
}

void dpeNumberingTextSize(const PjlEntryWalk& w, const CommandEntry* e) {
  if (TYPE_NUMBER(w, DateTimePage_DlgType) != 4 || !dtp(w).bNumberingPRN) return;
  SHORT s = dtp(w).nNM_TextSizePRN;
  send(w, e, s == 1 ? "DPE_NumberingTextSizeN" : s == 2 ? "DPE_NumberingTextSizeS" : "DPE_NumberingTextSizeL");
}

void headerFooter(const PjlEntryWalk& w, const CommandEntry* e) {
  send(w, e, w.oem->bHeadFooter ? "HeaderFooterON" : "HeaderFooterOFF");
}

// The entries below send only with the header and footer on.
void headDistNum(const PjlEntryWalk& w, const CommandEntry* e) {
  if (!w.oem->bHeadFooter) return;
  if (!w.oem->bHFE_PrintHeader) send(w, e, "HFE_HeadDistNumOFF");
  else send(w, e, w.oem->bHFE_Digit ? "HFE_HeadDistNumNumOnly" : "HFE_HeadDistNumFixed");
}

void headStartNum(const PjlEntryWalk& w, const CommandEntry* e) {
  if (w.oem->bHeadFooter && w.oem->bHFE_PrintHeader) send(w, e, "HFE_HeadStartNum");
}

void footDistNum(const PjlEntryWalk& w, const CommandEntry* e) {
  if (!w.oem->bHeadFooter) return;
  // bHFE_Digit is shared with headDistNum, so header and footer take the same number style; only
  // their print switches are separate.
  if (!w.oem->bHFE_PrintFooter) send(w, e, "HFE_FootDistNumOFF");
  else send(w, e, w.oem->bHFE_Digit ? "HFE_FootDistNumNumOnly" : "HFE_FootDistNumFixed");
}

void footStartNum(const PjlEntryWalk& w, const CommandEntry* e) {
  if (w.oem->bHeadFooter && w.oem->bHFE_PrintFooter) send(w, e, "HFE_FootStartNum");
}

void hfePagetoPrint(const PjlEntryWalk& w, const CommandEntry* e) {
  if (w.oem->bHeadFooter)
    send(w, e, w.oem->nHFE_PagetoPrint == 1 ? "HFE_PagetoPrintFirstPage" : "HFE_PagetoPrintAllPages");
}

void hfeTextColor(const PjlEntryWalk& w, const CommandEntry* e) {
  // The prefix already ends in Color: a value of 3 gives HFE_TextColorGreen, and 0 gives
  // HFE_TextColorBlack.
  if (w.oem->bHeadFooter) sendColour(w, e, "HFE_TextColor", w.oem->nHFE_TextColor);
}

void hfeHeaderPosition(const PjlEntryWalk& w, const CommandEntry* e) {
  if (!w.oem->bHeadFooter) return;
  BYTE p = w.oem->nHFE_HeaderPos;
  send(w, e, p == 2 ? "HFE_HeaderCenter" : p == 3 ? "HFE_HeaderRight" : "HFE_HeaderLeft");
}

void hfeFooterPosition(const PjlEntryWalk& w, const CommandEntry* e) {
  if (!w.oem->bHeadFooter) return;
  BYTE p = w.oem->nHFE_FooterPos;
  send(w, e, p == 2 ? "HFE_FooterCenter" : p == 3 ? "HFE_FooterRight" : "HFE_FooterLeft");
}

void copyProtect(const PjlEntryWalk& w, const CommandEntry* e) {
  send(w, e, copyMarksOn(w) ? "CopyProtectON" : "CopyProtectOFF");
}

// Sent whatever the job's copy-protection settings are, as is CP_PatternIndex below.
void cpPattern(const PjlEntryWalk& w, const CommandEntry* e) { send(w, e, "CP_PatternON"); }
void cpPatternIndex(const PjlEntryWalk& w, const CommandEntry* e) { send(w, e, "CP_PatternIndex"); }

void cpDateTime(const PjlEntryWalk& w, const CommandEntry* e) {
  // An answer goes out either way. A job whose only mark is bStamp sends CP_DateTimeOFF here and
  // CP_StampTextON from cpStampText, which does not look at which mark was chosen.
  send(w, e, copyMarksOn(w) && w.oem->bTimeDate ? "CP_DateTimeON" : "CP_DateTimeOFF");
}

void cpStampText(const PjlEntryWalk& w, const CommandEntry* e) {
  send(w, e, copyMarksOn(w) ? "CP_StampTextON" : "CP_StampTextOFF");
}

void copyProtectOp(const PjlEntryWalk& w, const CommandEntry* e) {
  if (!copyMarksOn(w)) return;
  BYTE op = w.oem->nCSE_CopyProtectOp;
  // Values other than 2, 3 and 4, 0 included, fall to CP_Tessaline.
  send(w, e, op == 2 ? "CP_PasswordCopy" : op == 3 ? "CP_CopyProtect" : op == 4 ? "CP_RepeatableStamp" : "CP_Tessaline");
}

// The copy password goes whatever the device's hardening mode: the device needs it to release
// the copy.
void csePassword(const PjlEntryWalk& w, const CommandEntry* e) {
  // This is the same condition under which copyProtectOp sends CP_PasswordCopy, so the password
  // goes only with that operation. A change to one test has to be made in the other.
  if (copyMarksOn(w) && w.oem->nCSE_CopyProtectOp == 2) send(w, e, "CSE_Password");
}

// Serves entries that are known but have nothing to send; their rows keep EmitStampEntry from
// reporting them as unknown.
void nothing(const PjlEntryWalk&, const CommandEntry*) {}

struct EntryRow {
  const char* name;
  EntryHandler handler;
};

const EntryRow kEntries[] = {
    {"DateStamp", dateStamp},
    {"DPE_DateTime", dpeDateTime},
    {"DPE_DateTimeDate", dpeDateTimePart},
    {"DPE_DateTimeTime", dpeDateTimePart},
    {"DPE_DateTimePagetoPrint", dpeDateTimePagetoPrint},
    {"DPE_DateTimePosition", dpeDateTimePosition},
    {"DPE_DateTimeColor", dpeDateTimeColor},
    {"PageStamp", pageStamp},
    {"DPE_PageNumSkipPages", dpePageNumSkipPages},
    {"DPE_PageNumber", dpePageNumber},
    {"DPE_PageNumPosition", dpePageNumPosition},
    {"DPE_PageNumColor", dpePageNumColor},
    {"DPE_PN_PageNumFormat", dpePnPageNumFormat},
    {"DPE_PN_ChapterNum", dpePnChapterNum},
    {"Numbering", numbering},
    {"DPE_Numbering", dpeNumbering},
    {"DPE_NumberingTextSize", dpeNumberingTextSize},
    {"HeaderFooter", headerFooter},
    {"HFE_SelectDevSetting", nothing},
    {"HFE_HeadDistNum", headDistNum},
    {"HFE_HeadStartNum", headStartNum},
    {"HFE_FootDistNum", footDistNum},
    {"HFE_FootStartNum", footStartNum},
    {"HFE_PagetoPrint", hfePagetoPrint},
    {"HFE_TextColor", hfeTextColor},
    {"HFE_HeaderPosition", hfeHeaderPosition},
    {"HFE_FooterPosition", hfeFooterPosition},
    {"CopyProtect", copyProtect},
    {"CPE_CompositeMethod", nothing},
    {"CP_Pattern", cpPattern},
    {"CP_PatternIndex", cpPatternIndex},
    {"CP_DateTime", cpDateTime},
    {"StartNumber", nothing},
    {"CP_StampText", cpStampText},
    {"CPE_CP_Pattern", nothing},
    {"CopyProtect_op", copyProtectOp},
    {"CSE_Password", csePassword},
};

}  // namespace

// The first row with exactly the entry's name runs its handler. TRUE also covers handlers that
// chose to stay silent, such as the HFE_ ones with the header and footer off; FALSE is left for
// names without a row in kEntries.
BOOL EmitStampEntry(const PjlEntryWalk& w, const CommandEntry* e) {
  for (const EntryRow& r : kEntries) {
    if (std::strcmp(e->szName, r.name) == 0) {
      r.handler(w, e);
      return TRUE;
    }
  }
  return FALSE;
}
