// The list of soft fonts downloaded to the printer, the characters sent in each, and the font
// memory budget they are kept within.
#include <cstdio>
#include <cstring>

#include "frame/jobsettings.h"
#include "pclxl/pxlsession.h"
#include "modeldata/optionrows.h"
#include "settings/devoptions.h"
#include "text/textfont.h"

#define LIST_TAG POOL_TAG('D', '5', 'f', 'd')

namespace {
WORD RecordSerial(const DownloadedFont* rec) {
  WORD s;
  std::memcpy(&s, rec->reserved66, 2);
  return s;
}
void SetRecordSerial(DownloadedFont* rec, WORD serial) {
  std::memcpy(rec->reserved66, &serial, 2);
}

// The printer name of a font: the base name, or for serial n > 0 the base name cut so that
// "~n" fits within 63 characters. Two fonts listed at the same time never share a name.
void NameWithSerial(const CHAR* base, WORD serial, CHAR* out) {
  std::memset(out, 0, 64);
  std::memcpy(out, base, strnlen(base, 63));
  if (!serial) return;
  CHAR suffix[8];
  int n = std::snprintf(suffix, sizeof suffix, "~%u", (unsigned)serial);
  size_t keep = std::strlen(out);
  if (keep + (size_t)n > 63) keep = 63 - (size_t)n;
  std::memcpy(out + keep, suffix, (size_t)n + 1);
  std::memset(out + keep + n, 0, 64 - keep - (size_t)n);
}

bool RecordHasBase(const DownloadedFont* rec, const CHAR* base) {
  CHAR name[64];
  NameWithSerial(base, RecordSerial(rec), name);
  return std::strncmp(rec->name, name, 64) == 0;
}

bool NameListed(TextJobState* ts, const CHAR* name) {
  for (WORD i = 0; i < ts->count; ++i)
    if (std::strncmp(ts->list[i].name, name, 64) == 0) return true;
  return false;
}

void FreeRecord(RenderPdev* pdev, DownloadedFont* rec, bool removeFromPrinter) {
  if (rec->subs) {
    for (WORD s = 0; s < rec->subCount; ++s) {
      if (removeFromPrinter && pdev) WriteRemoveFont(pdev, rec->name);
      GlobalFreeMem(rec->subs[s]);
    }
    GlobalFreeMem(rec->subs);
  }
  std::memset(rec, 0, sizeof *rec);
}

void ResetListHeader(TextJobState* ts) {
  ts->count = 0;
  ts->ring = 0;
  ts->currentRecord = NO_INDEX;
  ts->currentSubFont = NO_INDEX;
}

// The deciding sub-font of an outline record matches the run.
bool OutlineMatches(const DownloadedFont* rec, DWORD style, DWORD glyphIndex) {
  for (WORD s = 0; s < rec->subCount; ++s) {
    const SubFontBlock* sub = rec->subs[s];
    if (!sub || sub->key != 0) continue;
    return sub->style == style && sub->glyphIndex == glyphIndex;
  }
  return false;
}

int FindBitmapSub(const DownloadedFont* rec, DWORD key) {
  for (WORD s = 0; s < rec->subCount; ++s)
    if (rec->subs[s] && rec->subs[s]->key == key) return s;
  return -1;
}
}  // namespace

BOOL CreateDownloadList(RenderPdev* pdev) {
  TextJobState* ts = GetTextState(pdev);
  DiscardDownloadList(pdev);
  ts->list =
      static_cast<DownloadedFont*>(GlobalAllocZero(sizeof(DownloadedFont) * DOWNLOAD_LIST_FIRST, LIST_TAG));
  ts->capacity = ts->list ? DOWNLOAD_LIST_FIRST : 0;
  ResetListHeader(ts);
  ts->currentFontKey = 0;
  std::memset(ts->currentFontName, 0, sizeof ts->currentFontName);
  ts->charGroupOpen = 0;
  ts->carriedBytes = 0;
  return ts->list != nullptr;
}

void DiscardDownloadList(RenderPdev* pdev) {
  TextJobState* ts = GetTextState(pdev);
  if (ts->list) {
    for (WORD i = 0; i < ts->count && i < ts->capacity; ++i) FreeRecord(nullptr, &ts->list[i], false);
    GlobalFreeMem(ts->list);
  }
  ts->list = nullptr;
  ts->capacity = 0;
  ResetListHeader(ts);
}

void RemoveAllDownloadedFonts(RenderPdev* pdev) {
  TextJobState* ts = GetTextState(pdev);
  WriteEndChar(pdev);
  if (ts->list)
    for (WORD i = 0; i < ts->count; ++i) FreeRecord(pdev, &ts->list[i], true);
  ResetListHeader(ts);
  ts->currentFontKey = 0;
  std::memset(ts->currentFontName, 0, sizeof ts->currentFontName);
  ts->charScale[0] = ts->charScale[1] = 0.0f;
  ts->charAngle = 0;
  pdev->job.fontMemoryUsed = 0;  // nothing of ours is left in the printer's font memory
}

void CarryDownloadList(RenderPdev* from, RenderPdev* to) {
  TextJobState* src = GetTextState(from);
  TextJobState* dst = GetTextState(to);
  if (!src->list) return;
  DiscardDownloadList(to);
  dst->list = src->list;
  dst->count = src->count;
  dst->ring = src->ring;
  dst->capacity = src->capacity;
  dst->currentRecord = dst->currentSubFont = NO_INDEX;
  dst->carriedBytes = from->job.fontMemoryUsed;
  to->job.fontMemoryUsed = from->job.fontMemoryUsed;
  src->list = nullptr;
  src->capacity = 0;
  ResetListHeader(src);
}

namespace {
// The first n characters of two texts are equal, ASCII letter case ignored (a text that ends
// earlier differs).
bool SameNoCase(const CHAR* a, const CHAR* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    CHAR x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = (CHAR)(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = (CHAR)(y - 'a' + 'A');
    if (x != y) return false;
    if (!x) return false;
  }
  return true;
}
}  // namespace

DWORD ReadFontMemoryBudget(RenderPdev* pdev) {
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  const DevOptionEntry* table = GetRenderDevOptionTable();
  if (!cap || !table || !pdev->pDevMode) return 0;
  const DEVOPTION* devOption = reinterpret_cast<const DEVOPTION*>(pdev->pDevMode + 7904 + 132);
  LPCSTR machine = GetSelectedDevOptionValue(table, devOption, "OpMachine");
  const auto* rows = static_cast<const MachineInfoRow*>(cap->pMachineInfo);
  if (!machine || !rows) return 0;
  // Every machine row whose name matches the selected machine over the shorter of the two names
  // (case ignored), every item named "FontMemorySize..." in it: the last one gives the budget.
  DWORD budget = 0;
  const size_t machineLength = std::strlen(machine);
  for (LONG r = 0; r < cap->nMachineInfoCount && rows[r].szMachine[0]; ++r) {
    const size_t rowLength = strnlen(rows[r].szMachine, sizeof rows[r].szMachine);
    const size_t n = machineLength < rowLength ? machineLength : rowLength;
    if (!SameNoCase(rows[r].szMachine, machine, n)) continue;
    for (LONG k = 0; k < rows[r].nItemCount && rows[r].pItems && rows[r].pItems[k].szKey[0]; ++k) {
      if (!SameNoCase(rows[r].pItems[k].szKey, "FontMemorySize", 14)) continue;
      budget = ParseDecimal(rows[r].pItems[k].szValue);
    }
  }
  return budget;
}

BOOL FormatDownloadFontName(RenderPdev*, DWORD key, DWORD, DWORD, const CHAR* family, CHAR* out) {
  CHAR buffer[160];
  std::snprintf(buffer, sizeof buffer, "BP%08ld%.140s", (long)(LONG)key, family ? family : "");
  std::memset(out, 0, 64);
  std::memcpy(out, buffer, strnlen(buffer, 63));
  return TRUE;
}

BOOL IsFontDownloaded(RenderPdev* pdev, const CHAR* name, DWORD, DWORD key, DWORD style, DWORD glyphIndex,
                      BOOL bitmap) {
  TextJobState* ts = GetTextState(pdev);
  if (!ts->list) return FALSE;
  for (WORD i = 0; i < ts->count; ++i) {
    const DownloadedFont* rec = &ts->list[i];
    if (!RecordHasBase(rec, name)) continue;
    if (bitmap) return FindBitmapSub(rec, key) >= 0;
    if (OutlineMatches(rec, style, glyphIndex)) return TRUE;
  }
  return FALSE;
}

BOOL FindOrAddDownloadedFont(RenderPdev* pdev, const CHAR* name, DWORD cb, DWORD key, DWORD style,
                             DWORD glyphIndex, BOOL bitmap) {
  TextJobState* ts = GetTextState(pdev);
  if (ts->list) {
    for (WORD i = 0; i < ts->count; ++i) {
      DownloadedFont* rec = &ts->list[i];
      if (!RecordHasBase(rec, name)) continue;
      if (bitmap) {
        int sub = FindBitmapSub(rec, key);
        if (sub >= 0) {
          ts->currentRecord = i;
          ts->currentSubFont = (WORD)sub;
          return TRUE;
        }
        if (!AddDownloadedFont(pdev, name, cb, key, style, glyphIndex, i, bitmap)) {
          ts->currentRecord = ts->currentSubFont = NO_INDEX;
        }
        return FALSE;
      }
      if (OutlineMatches(rec, style, glyphIndex)) {
        ts->currentRecord = i;
        for (WORD s = 0; s < rec->subCount; ++s)
          if (rec->subs[s] && rec->subs[s]->key == 0) {
            ts->currentSubFont = s;
            break;
          }
        return TRUE;
      }
    }
  }
  if (!AddDownloadedFont(pdev, name, cb, key, style, glyphIndex, NO_INDEX, bitmap))
    ts->currentRecord = ts->currentSubFont = NO_INDEX;
  return FALSE;
}

BOOL AddDownloadedFont(RenderPdev* pdev, const CHAR* name, DWORD, DWORD key, DWORD style, DWORD glyphIndex,
                       WORD record, BOOL bitmap) {
  TextJobState* ts = GetTextState(pdev);
  if (!ts->list) return FALSE;
  auto* sub = static_cast<SubFontBlock*>(GlobalAllocZero(sizeof(SubFontBlock), LIST_TAG));
  if (!sub) return FALSE;
  if (bitmap) {
    sub->key = key;
  } else {
    sub->style = style;
    sub->glyphIndex = glyphIndex;
  }
  if (record != NO_INDEX) {
    if (record >= ts->count) {
      GlobalFreeMem(sub);
      return FALSE;
    }
    DownloadedFont* rec = &ts->list[record];
    auto** subs =
        static_cast<SubFontBlock**>(GlobalAllocZero(sizeof(SubFontBlock*) * (rec->subCount + 1u), LIST_TAG));
    if (!subs) {
      GlobalFreeMem(sub);
      return FALSE;
    }
    if (rec->subCount) std::memcpy(subs, rec->subs, sizeof(SubFontBlock*) * rec->subCount);
    subs[rec->subCount] = sub;
    GlobalFreeMem(rec->subs);
    rec->subs = subs;
    ts->currentRecord = record;
    ts->currentSubFont = rec->subCount++;
    return TRUE;
  }
  auto** subs = static_cast<SubFontBlock**>(GlobalAllocZero(sizeof(SubFontBlock*), LIST_TAG));
  if (!subs) {
    GlobalFreeMem(sub);
    return FALSE;
  }
  WORD slot;
  if (ts->count >= DOWNLOAD_LIST_MAX) {
    slot = ts->ring;
    WriteEndChar(pdev);
    FreeRecord(pdev, &ts->list[slot], true);
  } else {
    if (ts->count >= ts->capacity) {
      auto* grown =
          static_cast<DownloadedFont*>(GlobalAllocZero(sizeof(DownloadedFont) * (ts->count + 1u), LIST_TAG));
      if (!grown) {
        GlobalFreeMem(subs);
        GlobalFreeMem(sub);
        return FALSE;
      }
      std::memcpy(grown, ts->list, sizeof(DownloadedFont) * ts->count);
      GlobalFreeMem(ts->list);
      ts->list = grown;
      ts->capacity = ts->count + 1;
    }
    slot = ts->count;
  }
  DownloadedFont* rec = &ts->list[slot];
  std::memset(rec, 0, sizeof *rec);
  // A name another listed font already carries gets the first free serial.
  WORD serial = 0;
  CHAR full[64];
  NameWithSerial(name, serial, full);
  while (NameListed(ts, full) && serial < 0xFFFF) NameWithSerial(name, ++serial, full);
  std::memcpy(rec->name, full, 64);
  SetRecordSerial(rec, serial);
  rec->subs = subs;
  rec->subs[0] = sub;
  rec->subCount = 1;
  if (ts->count < DOWNLOAD_LIST_MAX) ++ts->count;
  ts->currentRecord = slot;
  ts->currentSubFont = 0;
  ts->ring = (WORD)((ts->ring + 1) % DOWNLOAD_LIST_MAX);
  return TRUE;
}

BOOL TestAndMarkGlyph(RenderPdev* pdev, FONTOBJ*, const CHAR*, WORD code, BOOL testOnly) {
  TextJobState* ts = GetTextState(pdev);
  if (!ts->list || ts->count == 0 || ts->currentRecord >= ts->count) return FALSE;
  DownloadedFont* rec = &ts->list[ts->currentRecord];
  if (ts->currentSubFont >= rec->subCount || !rec->subs[ts->currentSubFont]) return FALSE;
  DWORD& word = rec->subs[ts->currentSubFont]->sent[code / 32];
  DWORD bit = 1u << (31 - code % 32);
  if (word & bit) return TRUE;
  if (!testOnly) word |= bit;
  return FALSE;
}

// The current record's printer name (the run's font), or the base name when none is current.
const CHAR* CurrentFontName(RenderPdev* pdev, const CHAR* base) {
  TextJobState* ts = GetTextState(pdev);
  if (ts->list && ts->currentRecord < ts->count) return ts->list[ts->currentRecord].name;
  return base;
}
