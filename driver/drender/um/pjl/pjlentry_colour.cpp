// Start-job entries of the colour mode, colour matching and print quality.
#include <cstring>

#include "modeldata/cmndcdata.h"
#include "pjl/pjlentry.h"
#include "pjl/pjllookup.h"
#include "settings/oemdev.h"

namespace {

using pjlentry::capsAt;
using pjlentry::EntryHandler;
using pjlentry::send;

bool isColourJob(BYTE mode) { return mode == 0 || mode == 2 || mode == 3 || mode == 4; }

// Mode 2 is tested first because isColourJob is also true for it; the other way round a two-colour
// job would go out as FullColor. Mode 3 gives FullColor here, mode 1 GrayScale.
void selectColor(const PjlEntryWalk& w, const CommandEntry* e) {
  BYTE mode = w.oem->nColorMode;
  send(w, e, mode == 2 ? "2Color" : isColourJob(mode) ? "FullColor" : "GrayScale");
}

// Differs from selectColor in mode 3 alone, which has its own variant here. The tests for 2 and 3
// have to stay ahead of isColourJob, which would claim both.
void selectColorMfp(const PjlEntryWalk& w, const CommandEntry* e) {
  BYTE mode = w.oem->nColorMode;
  send(w, e, mode == 2 ? "2Color" : mode == 3 ? "ForcedFullColor" : isColourJob(mode) ? "FullColor" : "GrayScale");
}

void twoColors(const PjlEntryWalk& w, const CommandEntry* e) {
  if (w.oem->nColorMode != 2) return;
  static const char* const kSecond[] = {"BlackRed", "BlackGreen", "BlackBlue", "BlackCyan",
                                        "BlackMagenta", "BlackYellow", "BlackCNRed"};
  BYTE c = w.oem->nSelectTwoColors;
  // One upper bound guards the seven names, since a BYTE is not negative: 6 gives BlackCNRed, 7
  // and above fall back to BlackRed.
  send(w, e, kSecond[c <= 6 ? c : 0]);
}

void resolution(const PjlEntryWalk& w, const CommandEntry* e) {
  SHORT row = 0;
  if (!FindResolutionRow(w.caps, w.oem, &row)) return;
  if (LPCSTR keyword = ResolutionKeyword(w.caps, row)) send(w, e, keyword);
}

void colorSeparation(const PjlEntryWalk& w, const CommandEntry* e) {
  send(w, e, w.oem->bColorSeparation ? "ColorSeparationON" : "ColorSeparationOFF");
}

void tonerSave(const PjlEntryWalk& w, const CommandEntry* e) {
  // Toner save beats draft print: with both set only TonerSaveON goes out, and TonerSaveOFF needs
  // both clear.
  send(w, e, w.oem->bTonerSave ? "TonerSaveON" : w.oem->bDraftPrint ? "DraftPrintON" : "TonerSaveOFF");
}

void point4Character(const PjlEntryWalk& w, const CommandEntry* e) {
  send(w, e, w.oem->bPoint4Char ? "Point4CharacterON" : "Point4CharacterOFF");
}

void diminBarcode(const PjlEntryWalk& w, const CommandEntry* e) {
  send(w, e, w.oem->bDiminBarcode ? "DiminBarcodeON" : "DiminBarcodeOFF");
}

void colorSetting(const PjlEntryWalk& w, const CommandEntry* e) {
  // The index is nColorMatch, so the order is fixed by that setting. Entry 8 is the mode in which
  // colourMatch reads the job's own settings, and 9 the one for which colorMatching sends
  // ColorMatchingNO.
  static const char* const kModes[] = {"Color_Auto", "Color_Doc", "Color_Photo", "Color_Presen", "Color_DTP",
                                       "Color_Web",  "Color_CAD", "Color_ICM",   "Color_Custom", "Color_Disable"};
  BYTE m = w.oem->nColorMatch;
  if (m <= 9) send(w, e, kModes[m]);  // no mode above 9 exists: nothing is sent for one
}

void colorMatching(const PjlEntryWalk& w, const CommandEntry* e) {
  send(w, e, w.oem->nColorMatch == 9 ? "ColorMatchingNO" : "ColorMatchingYES");
}

void edgeType(const PjlEntryWalk& w, const CommandEntry* e) {
  if (!w.caps || !w.caps->EdgeType_op) return;
  // A clear bEdgeType gives EdgeA whatever nEdgeType holds. Once it is set, 1 and 2 choose EdgeC
  // and EdgeD, and other values EdgeB.
  if (!w.oem->bEdgeType) {
    send(w, e, "EdgeA");
    return;
  }
  BYTE t = w.oem->nEdgeType;
  send(w, e, t == 1 ? "EdgeC" : t == 2 ? "EdgeD" : "EdgeB");
}

void glossyMode(const PjlEntryWalk& w, const CommandEntry* e) {
  if (!w.caps || !w.caps->GlossyMode) return;
  send(w, e, w.oem->bGlossyMode ? "GlossyModeON" : "GlossyModeOFF");
}

void lowDensity(const PjlEntryWalk& w, const CommandEntry* e) {
  static const char* const kLevels[] = {"LowDensityLevel1", "LowDensityLevel2", "LowDensityLevel3",
                                        "LowDensityLevel4", "LowDensityLevel5", "LowDensityLevel6",
                                        "LowDensityLevel7"};
  int d = w.oem->nMonoDensity;  // signed
  // Adding 5 maps -5 to 1 onto the indexes 0 to 6: -5 is LowDensityLevel1, 0 is LowDensityLevel6,
  // 1 is LowDensityLevel7. A value out of range is sent like 0.
  send(w, e, d >= -5 && d <= 1 ? kLevels[d + 5] : "LowDensityLevel6");
}

void smoothing(const PjlEntryWalk& w, const CommandEntry* e) {
  BYTE s = w.oem->nSmoothing;
  // The range test has to come before the lookup, because s - 1 is the index and 0 would read
  // ahead of the table. A set switch with a type outside 1 to 3 therefore counts as off.
  if (!w.oem->bSmoothing || s < 1 || s > 3) {
    send(w, e, "SmoothingOFF");
    return;
  }
  static const char* const kTypes[] = {"SmoothingType1", "SmoothingType2", "SmoothingType3"};
  send(w, e, kTypes[s - 1]);
}

void rectOutMode(const PjlEntryWalk& w, const CommandEntry* e) {
  send(w, e, w.oem->bRectOutMode ? "RectOutModeON" : "RectOutModeOFF");
}

void density(const PjlEntryWalk& w, const CommandEntry* e) { send(w, e, "Dnst_Density"); }

// The colour-matching entries: with custom colour (nColorMatch 8) the job's own setting for the
// object kind chooses; otherwise the colour map of the job's mode names the variant.
enum MatchKind {
  kBinary,    // nonzero / 0
  kGray,      // 0 / 1 / other
  kHalftone,  // 1 / 0 / other
  kEdge,      // set / clear
};
// Applies when custom colour is off and the mode's map has no row for the entry, whether the whole
// map is missing or just that row.
enum EdgeFallback {
  kNoFallback,     // no colour map: nothing
  kEdgeOff,        // no colour map: the clear variant
  kEdgeByTonerSave // no colour map: set or clear as toner save is
};

struct MatchRow {
  const char* entry;
  MatchKind kind;
  int (*setting)(const OEMDEV* o);
  // The order depends on kind: for kHalftone the variants for 1, 0 and other values, for kGray
  // those for 0, 1 and other values. Rows with two names leave the third null, which customVariant
  // does not reach for their kinds.
  const char* variants[3];
  EdgeFallback fallback;
};

const MatchRow kMatchRows[] = {
    {"Img_RGBProf", kBinary, [](const OEMDEV* o) { return int(o->nImageRGBColor); }, {"Img_sRGB", "Img_DeviceRGB"}, kNoFallback},
    {"Img_RGBColorMatch", kBinary, [](const OEMDEV* o) { return int(o->ColorImage.nColorChg); },
     {"Img_Photographic", "Img_Vivid"}, kNoFallback},
    {"Img_RGBGray", kGray, [](const OEMDEV* o) { return int(o->ColorImage.nMkBlack); },
     {"Img_4Color", "Img_BandG", "Img_BlackOnly"}, kNoFallback},
    {"Img_Halftone", kHalftone, [](const OEMDEV* o) { return int(o->ColorImage.nScreen); },
     {"Img_Detail", "Img_UltraDetail", "Img_Smooth"}, kNoFallback},
    {"Text_RGBProf", kBinary, [](const OEMDEV* o) { return int(o->nCharRGBColor); }, {"Text_sRGB", "Text_DeviceRGB"}, kNoFallback},
    {"Text_RGBColorMatch", kBinary, [](const OEMDEV* o) { return int(o->ColorChar.nColorChg); },
     {"Text_Photographic", "Text_Vivid"}, kNoFallback},
    {"Text_RGBGray", kGray, [](const OEMDEV* o) { return int(o->ColorChar.nMkBlack); },
     {"Text_4Color", "Text_BandG", "Text_BlackOnly"}, kNoFallback},
    {"Text_Halftone", kHalftone, [](const OEMDEV* o) { return int(o->ColorChar.nScreen); },
     {"Text_Detail", "Text_UltraDetail", "Text_Smooth"}, kNoFallback},
    {"Graphics", kBinary, [](const OEMDEV* o) { return int(o->nColorGraphics); },
     {"Graph_MatchImage", "Graph_MatchText"}, kNoFallback},
    {"Graph_RGBProf", kBinary, [](const OEMDEV* o) { return int(o->nGraphicsRGBColor); },
     {"Graph_sRGB", "Graph_DeviceRGB"}, kNoFallback},
    {"Graph_RGBColorMatch", kBinary, [](const OEMDEV* o) { return int(o->ColorGraphics.nColorChg); },
     {"Graph_Photographic", "Graph_Vivid"}, kNoFallback},
    {"Graph_RGBGray", kGray, [](const OEMDEV* o) { return int(o->ColorGraphics.nMkBlack); },
     {"Graph_4Color", "Graph_BandG", "Graph_BlackOnly"}, kNoFallback},
    {"Graph_Halftone", kHalftone, [](const OEMDEV* o) { return int(o->ColorGraphics.nScreen); },
     {"Graph_Detail", "Graph_UltraDetail", "Graph_Smooth"}, kNoFallback},
    {"HPProfile", kBinary, [](const OEMDEV* o) { return int(o->nCommonRGBColor); },
     {"HPProfile_sRGB", "HPProfile_None"}, kNoFallback},
    {"Img_Edge", kEdge, [](const OEMDEV* o) { return int(o->bImageEdgeEnhance); }, {"Img_EdgeON", "Img_EdgeOFF"}, kEdgeOff},
    {"Text_Edge", kEdge, [](const OEMDEV* o) { return int(o->bCharEdgeEnhance); }, {"Text_EdgeON", "Text_EdgeOFF"},
     kEdgeByTonerSave},
    {"Graph_Edge", kEdge, [](const OEMDEV* o) { return int(o->bGraphEdgeEnhance); }, {"Graph_EdgeON", "Graph_EdgeOFF"},
     kEdgeByTonerSave},
};

// Img_Halftone with nScreen 1 gives Img_Detail, with 0 Img_UltraDetail and with 2 Img_Smooth;
// Img_RGBGray with nMkBlack 1 gives Img_BandG.
const char* customVariant(const MatchRow& r, int v) {
  switch (r.kind) {
    case kBinary:
    case kEdge: return v ? r.variants[0] : r.variants[1];
    case kGray: return v == 0 ? r.variants[0] : v == 1 ? r.variants[1] : r.variants[2];
    case kHalftone: return v == 1 ? r.variants[0] : v == 0 ? r.variants[1] : r.variants[2];
  }
  return nullptr;
}

// Copy protection made by the driver with the first dialog type prints its marks in black on
// vivid images.
bool copyProtectOverride(const PjlEntryWalk& w, const CommandEntry* e) {
  const CMNDCDATA* c = w.caps;
  if (!c || c->CopyProtect != 256 || c->CopyProtect_DriverDlg != 1 || c->CopyProtect_DlgType != 1 ||
      !w.oem->bCopyProtect)
    return false;
  // An nCPE_CP_Color of 1 leaves the colour match to the normal rules, while Img_RGBGray below is
  // overridden whatever that setting is.
  if (std::strcmp(e->szName, "Img_RGBColorMatch") == 0 && w.oem->nCPE_CP_Color != 1) {
    send(w, e, "Img_Vivid");
    return true;
  }
  if (std::strcmp(e->szName, "Img_RGBGray") == 0) {
    send(w, e, "Img_BandG");
    return true;
  }
  return false;
}

// Three sources in falling precedence: the copy-protection override, the job's own setting with
// custom colour, then the mode's map. The first one with an answer ends the search, so at most one
// variant is sent.
void colourMatch(const PjlEntryWalk& w, const CommandEntry* e, const MatchRow& r) {
  if (copyProtectOverride(w, e)) return;
  if (w.oem->nColorMatch == 8) {
    send(w, e, customVariant(r, r.setting(w.oem)));
    return;
  }
  if (w.colorPairs) {
    const SettingRow& pair = w.colorPairs[FindSettingRow(w.colorPairs, e)];
    // FindSettingRow gives an index, and an empty name there is the list's end row, meaning no
    // match. A matching row ends the search even if the entry lacks the variant it names; the
    // fallback is not tried then.
    if (pair.szName[0]) {
      send(w, e, pair.szValue);
      return;
    }
  }
  // The mode's map has nothing for this entry: only the edge entries send a default.
  switch (r.fallback) {
    case kNoFallback: break;
    case kEdgeOff: send(w, e, r.variants[1]); break;
    case kEdgeByTonerSave: send(w, e, w.oem->bTonerSave ? r.variants[0] : r.variants[1]); break;
  }
}

struct EntryRow {
  const char* name;
  EntryHandler handler;
};

const EntryRow kEntries[] = {
    {"SelectColor", selectColor},
    {"SelectColorMFP", selectColorMfp},
    {"TwoColors", twoColors},
    {"Resolution", resolution},
    {"ColorSeparation", colorSeparation},
    {"TonerSave", tonerSave},
    {"Point4Character", point4Character},
    {"DiminBarcode", diminBarcode},
    {"ColorSetting", colorSetting},
    {"ColorMatching", colorMatching},
    {"EdgeType_op", edgeType},
    {"GlossyMode", glossyMode},
    {"LowDensity", lowDensity},
    {"Smoothing", smoothing},
    {"RectOutMode", rectOutMode},
    {"Dnst_Density", density},
};

}  // namespace

// Mode 8 also lands on Color_Auto, but colourMatch settles custom colour before it reads the map.
// A list without the wanted name gives null; there is no second try with Color_Auto.
const SettingRow* PjlColourPairs(const ColorSettingEntry* pList, BYTE nColorMatch) {
  if (!pList) return nullptr;
  const char* name = nColorMatch == 2   ? "Color_Photo"
                     : nColorMatch == 3 ? "Color_Presen"
                     : nColorMatch == 9 ? "Color_Disable"
                                        : "Color_Auto";
  for (const ColorSettingEntry* e = pList; e->szName[0]; ++e) {
    // The bound lets a name fill its whole field without a terminator.
    if (std::strncmp(e->szName, name, CMD_NAME_SIZE) == 0) return e->pRows;
  }
  return nullptr;
}

// Tries the plain handlers first, then the matching rows, comparing whole names with case. TRUE
// means that the name is known, not that something was sent: TwoColors in a full-colour job
// answers TRUE and stays silent. A new entry needs a row in one of the two tables, or FALSE passes
// it on.
BOOL EmitColourEntry(const PjlEntryWalk& w, const CommandEntry* e) {
  for (const EntryRow& r : kEntries) {
    if (std::strcmp(e->szName, r.name) == 0) {
      r.handler(w, e);
      return TRUE;
    }
  }
  for (const MatchRow& r : kMatchRows) {
    if (std::strcmp(e->szName, r.entry) == 0) {
      colourMatch(w, e, r);
      return TRUE;
    }
  }
  return FALSE;
}
