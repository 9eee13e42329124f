// Session, page and stream operators of the PCL XL stream.
#include "pclxl/pxlsession.h"

#include <cstring>

#include "frame/capability.h"
#include "frame/counters.h"
#include "frame/jobsettings.h"
#include "frame/outpaper.h"
#include "frame/placement.h"
#include "frame/record.h"
#include "pclxl/copyprotect.h"
#include "pclxl/pxlstate.h"
#include "modeldata/capability.h"
#include "pjl/pjlcmd.h"
#include "settings/devoptions.h"
#include "settings/oemdev.h"
#include "settings/papergeometry.h"

namespace {
struct SizeCode {
  char name[32];
  BYTE code;
};

// Last BeginPage values kept in the JobBlock (lastBeginPage).
struct LastBeginPage {
  WORD tray;       // last tray sent plus one, 0 before the first
  WORD mediaType;  // last media type seen plus one
  BYTE duplexCount;
  BYTE duplexSent;
  WORD copies;
  BYTE reserved[4];
};
static_assert(sizeof(LastBeginPage) == 12);
LastBeginPage* GetLast(RenderPdev* pdev) {
  return reinterpret_cast<LastBeginPage*>(pdev->job.lastBeginPage);
}

}  // namespace

BYTE GetLastBeginPageDuplex(RenderPdev* pdev) {
  return GetLast(pdev)->duplexCount;
}
void SetLastBeginPageDuplex(RenderPdev* pdev, BYTE duplex) {
  GetLast(pdev)->duplexCount = duplex;
}
WORD GetLastBeginPageTray(RenderPdev* pdev) {
  return GetLast(pdev)->tray;
}
WORD GetLastBeginPageMedia(RenderPdev* pdev) {
  return GetLast(pdev)->mediaType;
}
WORD GetLastEndPageCopies(RenderPdev* pdev) {
  return GetLast(pdev)->copies;
}
void ClearLastBeginPage(RenderPdev* pdev) {
  LastBeginPage* last = GetLast(pdev);
  last->tray = 0;
  last->mediaType = 0;
  last->duplexCount = 0;
  last->duplexSent = 0;
}

namespace {
void NameOperator(RenderPdev* pdev, const char* name, BYTE op) {
  PxlWriteUByteArray(pdev, reinterpret_cast<const BYTE*>(name ? name : ""),
                     (WORD)(name ? std::strlen(name) : 0));
  PxlWriteUByte(pdev, 0x8B, 1);
  PxlOperator(pdev, op);
}
}  // namespace

void WriteBeginSession(RenderPdev* pdev) {
  PxlSeq s;
  s.uint16xyAttr((WORD)pdev->metrics.nResoH, (WORD)pdev->metrics.nResoV, 0x89);
  s.ubyteAttr(0, 0x86);
  s.ubyteAttr(2, 0x8F);
  s.op(OP_BeginSession);
  s.send(pdev);
  ResetStateCacheForSession(pdev);
}

void WriteOpenDataSource(RenderPdev* pdev) {
  PxlSeq s;
  s.ubyteAttr(0, 0x88);
  s.ubyteAttr(1, 0x82);
  s.op(OP_OpenDataSource);
  s.send(pdev);
}

void WriteCloseDataSource(RenderPdev* pdev) {
  PxlOperator(pdev, OP_CloseDataSource);
}
void WriteEndSession(RenderPdev* pdev) {
  PxlOperator(pdev, OP_EndSession);
}

BYTE GetPxlOrientation(RenderPdev* pdev, const JobTicket*) {
  const OEMDEV* oem = reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->devModeObject));
  BYTE o = oem->nOrientation;
  const bool turned = oem->bRotate180 != 0;
  // N-up and booklet sheets keep the orientation of the job's first sheet until it is cleared; the
  // job settings carry the sheet orientation from the job start on.
  if (IsImposedLayout(pdev) && pdev->job.keptOrientation) o = pdev->job.keptOrientation;
  pdev->job.keptOrientation = o;
  if (o == 1) return turned ? 2 : 0;
  return turned ? 3 : 1;
}

const BeginPageVariant* FindBeginPageEntry(const char* name, RenderPdev* pdev) {
  const BeginPageEntry* entry = reinterpret_cast<const CommandLists*>(pdev->commandLists)->pBeginPage;
  for (; entry && entry->szName[0]; ++entry)
    if (std::strncmp(entry->szName, name, sizeof entry->szName) == 0) return entry->pVariants;
  return nullptr;
}

int FindCommandVariant(const BeginPageVariant* variants, const char* name) {
  for (int i = 0; variants && variants[i].szName[0]; ++i)
    if (std::strncmp(variants[i].szName, name, sizeof variants[i].szName) == 0) return i;
  return -1;
}

namespace {
const SizeCode kMediaSourceNames[] = {{"eAutoSelect", 1},    {"eManualFeed", 2},    {"eMultiPurposeTray", 3},
                                      {"eUpperCassette", 4}, {"eLowerCassette", 5}, {"eEnvelopeTray", 6},
                                      {"eThirdCassette", 7}, {"eTray5", 255},       {"", 255}};
const SizeCode kMediaSizeNames[] = {
    {"eLetterPaper", 0},       {"eLegalPaper", 1},       {"eA4Paper", 2},          {"eExecPaper", 3},
    {"eLedgerPaper", 4},       {"eA3Paper", 5},          {"eCOM10Envelope", 6},    {"eMonarchEnvelope", 7},
    {"eC5Envelope", 8},        {"eDLEnvelope", 9},       {"eJB4Paper", 10},        {"eJB5Paper", 11},
    {"eB5Envelope", 12},       {"eJPostcard", 14},       {"eJDoublePostcard", 15}, {"eA5Paper", 16},
    {"eA6Paper", 17},          {"eJB6Paper", 18},        {"JIS16K", 20},           {"JISExec", 21},
    {"e4x6inchPaper", 42},     {"e11x14inchPaper", 70},  {"eDK8Paper", 140},       {"eYoukei4Paper", 151},
    {"eA3WidePaper", 185},     {"eSPFolio", 195},        {"eEnvelopeChou3", 196},  {"eEnvelopeChou4", 197},
    {"eKAI_32", 198},          {"eKAI_16", 199},         {"eKAI_8", 200},          {"eC6Envelope", 202},
    {"eISOB5Paper", 226},      {"eStatementPaper", 232}, {"eFolioPaper", 233},     {"eFoolscapPaper", 234},
    {"eQuartoPaper", 235},     {"eUSGovtLetterPaper", 239}, {"e12x18inchPaper", 246}, {"", 255}};

// The sheet a page is printed on: the paper keyword of its PaperSize row (none for a paper
// without a row), its code (256 for every free size) and its size in 0.1 mm.
struct PageSheet {
  const char* keyword = nullptr;
  LONG code = 0;
  LONG width = 0;
  LONG length = 0;
};

PageSheet GetPageSheet(const CMNDCDATA* cap, RenderPdev* pdev, const JobTicket* ticket) {
  PageSheet sheet;
  LPCSTR keyword = nullptr;
  LONG entryCode = 0;
  PaperGeometryRecord geometry;
  if (GetTicketOutPaperEntry(cap, pdev, ticket, &keyword, &entryCode, &geometry, nullptr) &&
      geometry.lWidth > 0 && geometry.lLength > 0) {
    sheet.keyword = keyword;
    sheet.code = entryCode;
    sheet.width = geometry.lWidth;
    sheet.length = geometry.lLength;
    return sheet;
  }
  // No paper row answers: the code alone, and the size of the output geometry or of the page.
  OEMDEV* page = static_cast<OEMDEV*>(GlobalAllocZero(sizeof(OEMDEV), 0));
  if (!page) return sheet;
  std::memcpy(page, GetOemDev(pdev->devModeObject), sizeof(OEMDEV));
  if (ticket) TicketToOemDev(reinterpret_cast<BYTE*>(page), ticket);
  SHORT imposedCode = 0;
  const bool imposed = GetImposedPaperInfo(cap, page, nullptr, &imposedCode, nullptr, nullptr) != FALSE;
  LONG code = page->nOutPaperSize;
  if (code == OUTPAPER_SAME_356 || code == OUTPAPER_SAME)
    code = imposed ? imposedCode : page->nPaperSize;
  else if (code == OUTPAPER_TWICE)
    code = page->nPaperSize;
  else if (imposed)
    code = imposedCode;
  if (HasNoPaperRow(code)) code = PAPER_USER;
  sheet.code = code;
  if (const PaperSizeEntry* row = FindPaperRow(cap, code)) sheet.keyword = row->szKeyword;
  LONG size[2] = {page->sizPaper.cx, page->sizPaper.cy}, margins[4];
  if (!GetOutPaperGeometry(cap, page, size, margins) || size[0] <= 0 || size[1] <= 0) {
    size[0] = page->sizPaper.cx;
    size[1] = page->sizPaper.cy;
  }
  sheet.width = size[0];
  sheet.length = size[1];
  GlobalFreeMem(page);
  return sheet;
}

// The media type of the page's tray: with per-tray media types the automatic tray takes the
// automatic entry's type and the numbered trays their entries' types by position.
WORD PageMediaType(const CMNDCDATA* cap, const OEMDEV* oem) {
  if (!cap || !cap->MediaTypeDetail) return (WORD)oem->nMediaType;
  const LONG tray = oem->nDefaultSource;
  if (tray == TrayKeywordTable[0].nTrayId) return (WORD)oem->PTInfoAuto.nPaperType2;
  const LONG at = tray - TrayKeywordTable[2].nTrayId;
  if (at >= 0 && at < OEMDEV_TRAY_COUNT) return (WORD)oem->PTInfoEach[at].nPaperType2;
  return (WORD)oem->nMediaType;
}

// The outcome of looking a keyword up among an entry's variants.
enum VariantKind { kNoVariant, kByCommand, kByName, kByNumber };
VariantKind LookUpVariant(RenderPdev* pdev, const BeginPageVariant* variants, const char* keyword,
                          const char** text) {
  int i = keyword && keyword[0] ? FindCommandVariant(variants, keyword) : -1;
  if (i < 0) return kNoVariant;
  *text = variants[i].szText;
  if (!IsNonNumericText(pdev, *text)) return kByNumber;
  if (IsVduCommand(pdev, *text)) {
    WriteVduCommand(pdev, *text);
    return kByCommand;
  }
  return kByName;
}

// The keyword of the row of an option list (InTray, MediaType) whose value is `value`. The lists
// end with a row whose keyword is empty (that row may carry the row size).
template <typename Row>
const char* KeywordOf(const void* rows, LONG value) {
  for (const Row* row = static_cast<const Row*>(rows); row && row->head.dwSize && row->head.szKeyword[0]; ++row)
    if (row->head.nValue == value) return row->head.szKeyword;
  return nullptr;
}
}  // namespace

namespace {
// Duplex or simplex page mode: sent when the page's duplex setting changes, and SimplexPageMode on
// every page that cannot be printed on two sides. Without a "BP_DoubleSides" entry only the last
// values follow.
void WriteDuplexAttribute(RenderPdev* pdev, bool doubleSidesEntry) {
  const OEMDEV* oem = reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->devModeObject));
  LastBeginPage* last = GetLast(pdev);
  const bool booklet = IsBookletMode(pdev) != FALSE;
  const LONG o = booklet ? pdev->job.keptOrientation : oem->nOrientation;
  const bool longEdge = !booklet && IsLongEdgeBinding(GetRenderCmnDevCap(), o, oem);
  const BYTE binding = o == 1 ? (longEdge ? 1 : 0) : (longEdge ? 0 : 1);
  const bool duplexable = IsDuplexablePage(pdev) != FALSE;
  if (duplexable) {
    last->duplexCount = oem->nDuplex;
    if (last->duplexSent == oem->nDuplex) return;
    last->duplexSent = oem->nDuplex;
    if (!doubleSidesEntry) return;
    if (oem->nDuplex == 1)
      PxlWriteUByte(pdev, 0, 0), PxlWriteUByte(pdev, 0x34, 1);  // eSimplexFrontSide
    else
      PxlWriteUByte(pdev, binding, 0), PxlWriteUByte(pdev, 0x35, 1);
    return;
  }
  last->duplexCount = 1;
  last->duplexSent = 1;
  if (doubleSidesEntry) {
    PxlWriteUByte(pdev, 0, 0);
    PxlWriteUByte(pdev, 0x34, 1);
  }
}
}  // namespace

int IsNonNumericText(RenderPdev*, const char* text) {
  if (!text || !text[0]) return 0;
  for (const char* p = text; *p; ++p)
    if (*p < '0' || *p > '9') return 1;
  return 0;
}

int WriteBeginPage(RenderPdev* pdev, const JobTicket* ticket) {
  const OEMDEV* oem = reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->devModeObject));
  LastBeginPage* last = GetLast(pdev);
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  const bool lists = cap && reinterpret_cast<const CommandLists*>(pdev->commandLists)->pBeginPage;
  // The page's paper is the ticket's; a ticket not taken yet (a tab sheet ahead of the job's first
  // page) names no paper, and the context's own settings stand for it.
  JobTicket sheetTicket;
  if (ticket && (ticket->settings[0] || ticket->settings[1]))
    sheetTicket = *ticket;
  else
    SnapshotJobTicket(pdev, &sheetTicket);
  // A listed job paper that is not an output paper, printed as it is, goes out on the default
  // paper. Free sizes (user-defined, custom and server papers) keep their own size.
  const SHORT defaultPaper = GetDefaultPaperId();
  const LONG paper = oem->nPaperSize;
  if (oem->nOutPaperSize == OUTPAPER_SAME && !HasNoPaperRow(paper) && !FindOutPaperRow(cap, paper) &&
      defaultPaper != -1 && defaultPaper != 0) {
    OEMDEV* page = static_cast<OEMDEV*>(GlobalAllocZero(sizeof(OEMDEV), 0));
    const PaperSizeEntry* row = FindPaperRow(cap, defaultPaper);
    if (page && row) {
      TicketToOemDev(reinterpret_cast<BYTE*>(page), &sheetTicket);
      page->nPaperSize = defaultPaper;
      page->sizPaper.cx = (SHORT)row->lWidth;
      page->sizPaper.cy = (SHORT)row->lLength;
      TicketFromOemDev(reinterpret_cast<const BYTE*>(page), &sheetTicket);
    }
    if (page) GlobalFreeMem(page);
  }
  PageSheet sheet = GetPageSheet(cap, pdev, &sheetTicket);
  // No sheet is longer than the longest custom paper the model and its options take.
  if (cap) {
    SIZE32 least{}, most{};
    GetUserPaperRangeOpt(reinterpret_cast<const DEVOPTION*>(pdev->devModeObject + 7904 + 132),
                         GetRenderDevOptionTable(), cap, &least, &most);
    if (most.cy > 0 && sheet.length > most.cy) sheet.length = most.cy;
  }
  const WORD tray = (WORD)oem->nDefaultSource;
  const WORD mediaType = PageMediaType(cap, oem);
  // Overrides of the model's command data: commands go out ahead of BeginPage's attributes, in the
  // order tray, paper, media type.
  VariantKind trayKind = kNoVariant, paperKind = kNoVariant, mediaKind = kNoVariant;
  const char *trayText = nullptr, *paperText = nullptr, *mediaText = nullptr;
  if (lists) {
    trayKind = LookUpVariant(pdev, FindBeginPageEntry("BP_InTray", pdev),
                             KeywordOf<InTrayEntry>(cap->pInTray, oem->nDefaultSource), &trayText);
    paperKind = LookUpVariant(pdev, FindBeginPageEntry("BP_OutPaperSize", pdev), sheet.keyword, &paperText);
    mediaKind = LookUpVariant(pdev, FindBeginPageEntry("BP_MediaType", pdev),
                              KeywordOf<OptionTextEntry>(cap->pMediaType, (SHORT)mediaType), &mediaText);
  }
  PxlSeq s;
  // The last tray is kept plus one, so that the cleared value 0 means "none sent yet" and the first
  // page of a job always names its tray, whatever the tray's id.
  if (last->tray != (WORD)(tray + 1)) {
    last->tray = (WORD)(tray + 1);
    if (trayKind != kByCommand) {
      BYTE code = 1;  // eAutoSelect when the tray has no variant
      if (trayKind == kByNumber) code = (BYTE)ParseDecimal(trayText);
      if (trayKind == kByName)
        for (const SizeCode* row = kMediaSourceNames; row->name[0]; ++row)
          if (std::strcmp(row->name, trayText) == 0) code = row->code;
      s.ubyteAttr(code, 0x26);
    }
  }
  s.ubyteAttr(GetPxlOrientation(pdev, ticket), 0x28);
  // Paper: a size code the model's command data names, else a custom size in tenths of a
  // millimetre (the user-defined size always, and a name no size code has).
  if (paperKind != kByCommand) {
    int sizeCode = -1;
    if (paperKind == kByNumber && sheet.code != PAPER_USER) sizeCode = (BYTE)ParseDecimal(paperText);
    if (paperKind == kByName && sheet.code != PAPER_USER)
      for (const SizeCode* row = kMediaSizeNames; row->name[0]; ++row)
        if (std::strcmp(row->name, paperText) == 0) sizeCode = row->code;
    if (sizeCode >= 0) {
      s.ubyteAttr((BYTE)sizeCode, 0x25);
    } else {
      const LONG w = sheet.width > 0xFFFF ? 0xFFFF : sheet.width, l = sheet.length > 0xFFFF ? 0xFFFF : sheet.length;
      s.ubyteAttr(2, 0x30);
      s.uint16xyAttr((WORD)(w > 0 ? w : 0), (WORD)(l > 0 ? l : 0), 0x2F);
    }
  }
  s.send(pdev);
  if (last->mediaType != (WORD)(mediaType + 1)) {
    last->mediaType = (WORD)(mediaType + 1);
    if (mediaKind == kByName) {
      PxlWriteUByteArray(pdev, reinterpret_cast<const BYTE*>(mediaText), (WORD)std::strlen(mediaText));
      PxlWriteUByte(pdev, 0x27, 1);
    }
  }
  WriteDuplexAttribute(pdev, FindBeginPageEntry("BP_DoubleSides", pdev) != nullptr);
  PxlOperator(pdev, OP_BeginPage);
  // A new page starts from the printer's default graphics state and clip.
  ResetStateCacheForSession(pdev);
  std::memset(GetClipCache(pdev), 0, sizeof(PxlClipCache));
  GetStateScalars(pdev)->pageClipSet = 0;
  // A copy-protect pattern that lies under the page content comes first.
  ApplyCopyProtectPattern(pdev, 1);
  return 1;
}

void WriteBeginPageCurrent(RenderPdev* pdev) {
  WriteBeginPage(pdev, &pdev->job.currentTicket);
}

void WriteEndPage(RenderPdev* pdev, WORD copies) {
  // A copy-protect pattern that lies over the page content comes last.
  ApplyCopyProtectPattern(pdev, 0);
  const DWORD sides = SidesForSheetEnd(pdev);
  AddFaces(pdev, sides * copies);
  AddSides(pdev, sides);
  GetLast(pdev)->copies = copies;
  PxlSeq s;
  s.uint16Attr(pdev->job.collateCopies ? (WORD)pdev->job.collateCopies : copies, 0x31);
  s.op(OP_EndPage);
  s.send(pdev);
}

void WriteEndPageCurrent(RenderPdev* pdev) {
  const BYTE* oem = GetOemDev(pdev->devModeObject);
  WORD copies = OemU8(oem, OEM_bCollate) ? 1 : (WORD)(oem[OEM_nCopies] | (oem[OEM_nCopies + 1] << 8));
  WriteEndPage(pdev, copies ? copies : 1);
}

void WriteSetPageOrigin(RenderPdev* pdev) {
  PxlSeq s;
  s.sint16xyAttr(pdev->job.pageOriginX, pdev->job.pageOriginY, 0x2A);
  s.op(OP_SetPageOrigin);
  s.send(pdev);
}

void WriteSetPageRotation(RenderPdev* pdev, SHORT angle) {
  PxlSeq s;
  s.sint16Attr(angle, 0x29);
  s.op(OP_SetPageRotation);
  s.send(pdev);
}

void WriteSetPageScale(RenderPdev* pdev, LONG x, LONG y) {
  PxlSeq s;
  s.tag(TAG_real32_xy);
  s.u32(MillionthsToReal32(x));
  s.u32(MillionthsToReal32(y));
  s.attr(0x2B);
  s.op(OP_SetPageScale);
  s.send(pdev);
}

void WriteSetPageDefaultCTM(RenderPdev* pdev) {
  PxlOperator(pdev, OP_SetPageDefaultCTM);
}
void WritePushGS(RenderPdev* pdev) {
  PxlOperator(pdev, OP_PushGS);
}
void WritePopGS(RenderPdev* pdev) {
  ResetStateCache(pdev);
  PxlOperator(pdev, OP_PopGS);
}

void WriteBeginStream(RenderPdev* pdev, const char* name) {
  NameOperator(pdev, name, OP_BeginStream);
}
void WriteReadStream(RenderPdev* pdev, DWORD length) {
  PxlSeq s;
  s.tag(TAG_uint32);
  s.u32(length);
  s.attr(0x8C);
  s.op(OP_ReadStream);
  s.tag(TAG_dataLength);
  s.u32(length);
  s.send(pdev);
}
void WriteStreamData(RenderPdev* pdev, const void* bytes, DWORD length) {
  PxlWriteBytes(pdev, bytes, length);
}
void WriteEndStream(RenderPdev* pdev) {
  PxlOperator(pdev, OP_EndStream);
}
void WriteExecStream(RenderPdev* pdev, const char* name) {
  NameOperator(pdev, name, OP_ExecStream);
}
void WriteRemoveStream(RenderPdev* pdev, const char* name) {
  NameOperator(pdev, name, OP_RemoveStream);
}

DWORD ParseDecimal(const char* text) {
  if (!text) return 0;
  size_t n = std::strlen(text);
  if (n > 10) n = 10;  // more places than an unsigned 32-bit value has are not read
  DWORD total = 0, place = 1;
  for (size_t p = 0; p < n; ++p) {
    BYTE low = (BYTE)text[n - 1 - p] & 0x0F;
    if (low <= 9) total += low * place;
    place *= 10;
  }
  return total;
}

int IsVduCommand(RenderPdev*, const char* text) {
  return text && std::strncmp(text, "VDU/", 4) == 0;
}

void WriteVduCommand(RenderPdev* pdev, const char* text) {
  if (!text) return;
  const char* item = text + 4;
  for (;;) {
    const char* underscore = std::strchr(item, '_');
    if (!underscore) break;
    const char* slash = std::strchr(underscore + 1, '/');
    if (!slash) break;
    char tag[4] = {}, value[32] = {};
    size_t tagLength = (size_t)(underscore - item), valueLength = (size_t)(slash - underscore - 1);
    // Longer tags or values than the command grammar allows are skipped whole.
    if (tagLength <= 3 && valueLength <= 31) {
      std::memcpy(tag, item, tagLength);
      std::memcpy(value, underscore + 1, valueLength);
      switch (ParseDecimal(tag)) {
        case 194:
          PxlWriteUInt32(pdev, ParseDecimal(value));
          break;
        case 248:
          PxlWriteUByte(pdev, (BYTE)ParseDecimal(value), 1);
          break;
        case 200:
          PxlWriteUByteArray(pdev, reinterpret_cast<const BYTE*>(value), (WORD)valueLength);
          break;
        default:
          break;
      }
    }
    item = slash + 1;
  }
  PxlOperator(pdev, OP_VendorUnique);
}
