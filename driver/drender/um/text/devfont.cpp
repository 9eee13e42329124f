// The printer-resident font table of a device context, built from the font module's metric
// resources, and the engine's font queries answered from it.
#include <cstring>
#include <mutex>

#include "frame/jobsettings.h"
#include "pclxl/drawhooks.h"
#include "settings/oemdev.h"
#include "text/textfont.h"

#define RT_XL_METRICS 259
#define RT_XL_GLYPHSET64 260
#define DEVFONT_TAG POOL_TAG('D', 'v', 'F', 't')

namespace {
// The table is one 9472-byte block whose entries are 74 bytes apart: entries are read and
// written through memcpy-safe accessors where pointers are unaligned.
template <typename T>
T LoadField(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <typename T>
void StoreField(void* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

IFIMETRICS* EntryMetrics(const DevFontEntry* e) {
  return LoadField<IFIMETRICS*>(&e->metrics);
}
WORD* EntryWidths(const DevFontEntry* e) {
  return LoadField<WORD*>(reinterpret_cast<const BYTE*>(e) + 42);
}
void SetEntryWidths(DevFontEntry* e, WORD* widths) {
  StoreField(reinterpret_cast<BYTE*>(e) + 42, widths);
}
FD_GLYPHSET* EntryGlyphSet(const DevFontEntry* e) {
  return LoadField<FD_GLYPHSET*>(&e->glyphSet);
}

DWORD Le32(const BYTE* p) {
  return LoadField<DWORD>(p);
}

WORD SymbolSetOfId(DWORD id) {
  if (id >= 77 && id <= 84) return 621;
  if (id >= 101 && id <= 104) return 18540;
  if (id >= 109 && id <= 112) return 460;
  if (id >= 113 && id <= 128) return 619;
  return 629;
}

// The engine's transform applied to a font-space vector, in FIX (mode XF_LTOFX) or whole units.
POINTL Apply(XFORMOBJ* pxo, LONG a, LONG b, ULONG mode) {
  POINTL in{a, b}, out{0, 0};
  XFORMOBJ_bApplyXform(pxo, mode, 1, &in, &out);
  return out;
}
LONG RoundFix(LONG v) {
  return (v + 8) & ~15;
}
LONG Abs(LONG v) {
  return v < 0 ? -v : v;
}

DevFontEntry* EntryOf(RenderPdev* pdev, ULONG iFace) {
  DevFontBlock* block = GetDevFontBlock(pdev);
  if (!block->table || iFace < 1 || iFace > DevFontCount(pdev)) return nullptr;
  return block->table + (iFace - 1);
}

const void* FindResourceOf(HANDLE module, int id, int type, DWORD* size) {
  if (size) *size = 0;
  if (!module) return nullptr;
  ULONG cb = 0;
  void* p = EngFindResource(module, id, type, &cb);
  if (p && size) *size = cb;
  return p;
}

// An entry built from the font module's resources; *whole (when given) becomes false when memory
// for a part of it ran out.
BOOL LoadDevFontEntryFrom(HANDLE module, DevFontEntry* entry, WORD index, bool* whole);
void LoadDevFontWidthsFrom(HANDLE module, DevFontEntry* e, WORD index, bool* whole);

// The vertical resolution for point sizes: the job's, or 600 when the settings carry none.
DWORD VerticalResolution(RenderPdev* pdev) {
  SHORT r = OemS16(GetOemDev(pdev->devModeObject), OEM_nResoV);
  return r > 0 ? (DWORD)r : 600;
}
}  // namespace

DevFontBlock* GetDevFontBlock(RenderPdev* pdev) {
  return reinterpret_cast<DevFontBlock*>(pdev->deviceFontBlock);
}

DWORD DevFontCount(RenderPdev* pdev) {
  BYTE n = reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->devModeObject))->byDevFontNum;
  return n >= 0x80 ? DEVFONT_COUNT : n;
}

const void* FindFontResource(RenderPdev* pdev, int id, int type, DWORD* size) {
  return FindResourceOf(pdev->hFontModule, id, type, size);
}

namespace {
// The resident fonts of one font module, built once and shared by the device contexts made from it.
struct SharedDevFonts {
  HANDLE module;  // the driver's own reference
  DevFontEntry entries[DEVFONT_COUNT];
  bool built[DEVFONT_COUNT];
};

// The sets and their lock are plain static data of the module (nothing on the heap that an unload
// would leave behind); a driver has a font module for each model folder, a few at most.
constexpr int kMaxSharedSets = 8;
std::mutex gSharedLock;
SharedDevFonts* gSharedSets[kMaxSharedSets];

std::mutex& SharedLock() {
  return gSharedLock;
}

// The device contexts whose tables hold entries of a shared set (under the lock).
DWORD gSharedUsers = 0;

SharedDevFonts* SharedSetOf(HANDLE module) {
  for (SharedDevFonts* set : gSharedSets)
    if (set && set->module == module) return set;
  return nullptr;
}

// Releases what an entry's build allocated.
void FreeEntryData(DevFontEntry* e) {
  if (WORD* w = EntryWidths(e)) {
    GlobalFreeMem(w);
    SetEntryWidths(e, nullptr);
    StoreField<WORD>(&e->widthTableSize, 0);
  }
  if (FD_GLYPHSET* gs = EntryGlyphSet(e)) {
    GlobalFreeMem(gs);  // the engine's glyph sets and our own copies are both global memory
    StoreField<FD_GLYPHSET*>(&e->glyphSet, nullptr);
  }
  if (IFIMETRICS* ifi = EntryMetrics(e)) {
    GlobalFreeMem(ifi);
    StoreField<IFIMETRICS*>(&e->metrics, nullptr);
  }
}

// Builds those of the first n entries of the module's shared set that no context has asked for so
// far, and copies them into the table; false when an entry could not be built whole (memory ran
// out: nothing is kept of it, and the caller builds a table of its own).
bool FillFromSharedSet(SharedDevFonts* set, DevFontEntry* table, DWORD n) {
  for (WORD i = 0; i < n; ++i) {
    DevFontEntry* e = set->entries + i;
    if (!set->built[i]) {
      bool whole = true;
      LoadDevFontEntryFrom(set->module, e, i, &whole);
      if (!whole) {
        FreeEntryData(e);
        std::memset(e, 0, sizeof *e);
        return false;
      }
      set->built[i] = true;
    }
    std::memcpy(table + i, e, sizeof *e);
  }
  return true;
}
}  // namespace

HANDLE LoadDeviceFontModule(LPCWSTR path) {
  HANDLE module = EngLoadModule(const_cast<LPWSTR>(path));
  if (!module) return nullptr;
  std::lock_guard<std::mutex> guard(SharedLock());
  if (SharedSetOf(module)) return module;
  // The driver's own reference: the handle then names this file for as long as the set lives.
  HANDLE own = EngLoadModule(const_cast<LPWSTR>(path));
  if (own != module) {  // every load is a mapping of its own: nothing to share
    if (own) EngFreeModule(own);
    return module;
  }
  SharedDevFonts** slot = nullptr;
  for (SharedDevFonts*& s : gSharedSets)
    if (!s && !slot) slot = &s;
  auto* set = slot ? static_cast<SharedDevFonts*>(GlobalAllocZero(sizeof(SharedDevFonts), DEVFONT_TAG)) : nullptr;
  if (!set) {  // no room or no memory: this module's contexts build their own
    EngFreeModule(own);
    return module;
  }
  set->module = own;
  *slot = set;
  return module;
}

void ReleaseSharedDevFonts() {
  SharedDevFonts* sets[kMaxSharedSets] = {};
  {
    std::lock_guard<std::mutex> guard(SharedLock());
    if (gSharedUsers) return;  // a device context of another user of the driver still draws with them
    for (int i = 0; i < kMaxSharedSets; ++i) {
      sets[i] = gSharedSets[i];
      gSharedSets[i] = nullptr;
    }
  }
  for (SharedDevFonts* set : sets) {
    if (!set) continue;
    for (DevFontEntry& e : set->entries) FreeEntryData(&e);
    EngFreeModule(set->module);
    GlobalFreeMem(set);
  }
}

BOOL BuildDevFontTable(RenderPdev* pdev) {
  DevFontBlock* block = GetDevFontBlock(pdev);
  // A table left from an earlier build is released first, so that a second build never leaks.
  if (block->table) FreeDevFontTable(pdev);
  std::memset(block, 0, sizeof *block);
  auto* table =
      static_cast<DevFontEntry*>(GlobalAllocZero(sizeof(DevFontEntry) * DEVFONT_COUNT, DEVFONT_TAG));
  if (!table) return FALSE;
  block->table = table;
  DWORD n = DevFontCount(pdev);
  {
    std::lock_guard<std::mutex> guard(SharedLock());
    SharedDevFonts* set = pdev->hFontModule ? SharedSetOf(pdev->hFontModule) : nullptr;
    if (set && FillFromSharedSet(set, table, n)) {
      block->shared = 1;
      ++gSharedUsers;
      return TRUE;
    }
  }
  std::memset(table, 0, sizeof(DevFontEntry) * DEVFONT_COUNT);
  for (WORD i = 0; i < n; ++i) LoadDevFontEntry(pdev, table + i, i);
  return TRUE;
}

BOOL LoadDevFontEntry(RenderPdev* pdev, DevFontEntry* entry, WORD index) {
  return LoadDevFontEntryFrom(pdev->hFontModule, entry, index, nullptr);
}

namespace {
BOOL LoadDevFontEntryFrom(HANDLE module, DevFontEntry* entry, WORD index, bool* whole) {
  DWORD size = 0;
  const BYTE* res = static_cast<const BYTE*>(FindResourceOf(module, index + 1, RT_XL_METRICS, &size));
  if (!res || size < 60) return FALSE;
  DWORD ifiAt = Le32(res + 8), nameAt = Le32(res + 12);
  if (ifiAt > size || size - ifiAt < sizeof(IFIMETRICS)) return FALSE;
  DWORD cj = Le32(res + ifiAt);
  if (cj < sizeof(IFIMETRICS) || cj > size - ifiAt) return FALSE;
  auto* ifi = static_cast<IFIMETRICS*>(GlobalAllocZero(cj, DEVFONT_TAG));
  if (!ifi) {
    if (whole) *whole = false;
    return TRUE;
  }
  std::memcpy(ifi, res + ifiAt, cj);
  StoreField(&entry->metrics, ifi);
  // Patch the copy for a device font of the printer.
  ifi->cjThis = cj;
  ULONG fl = 0x82038;
  if ((ifi->jWinPitchAndFamily & 0x0F) == 1)
    fl |= (ifi->jWinCharSet == 0x80 ? FM_INFO_DBCS_FIXED_PITCH : FM_INFO_CONSTANT_WIDTH) |
          FM_INFO_OPTICALLY_FIXED_PITCH;
  ifi->flInfo = fl;
  if (ifi->fsSelection == 0) ifi->fsSelection = 0x40;
  ifi->fsType = 2;
  ifi->ulPanoseCulture = 0;
  if (ifi->jWinCharSet == 2) {
    ifi->lCharBias = 0;
    PTRDIFF names[4] = {ifi->dpwszFamilyName, ifi->dpwszStyleName, ifi->dpwszFaceName, ifi->dpwszUniqueName};
    for (PTRDIFF at : names) {
      if (at <= 0 || (DWORD)at >= cj) continue;
      BYTE* p = reinterpret_cast<BYTE*>(ifi) + at;
      for (; p + 1 < reinterpret_cast<BYTE*>(ifi) + cj; p += 2) {
        WORD u = LoadField<WORD>(p);
        if (!u) break;
        StoreField<WORD>(p, (WORD)(u & 0x0FFF));
      }
    }
  }
  BYTE pf = ifi->jWinPitchAndFamily;
  std::memset(&ifi->panose, 0, sizeof ifi->panose);
  ifi->panose.bSerifStyle = (pf & 0xF0) == 0x20 ? 11 : 0;
  ifi->panose.bWeight = (BYTE)(ifi->usWinWeight / 100 + 1);
  ifi->panose.bProportion = (pf & 1) ? 9 : 0;
  // Glyph set.
  if (ifi->jWinCharSet == 0 || ifi->jWinCharSet == 2) {
    FD_GLYPHSET* computed = EngComputeGlyphSet(0, 0, 256);
    if (!computed && whole) *whole = false;
    StoreField(&entry->glyphSet, computed);
  } else if (ifi->jWinCharSet == 0x80) {
    DWORD gsSize = 0;
    const BYTE* gs = static_cast<const BYTE*>(FindResourceOf(module, 1, RT_XL_GLYPHSET64, &gsSize));
    if (gs && gsSize >= 16) {
      DWORD runs = Le32(gs + 12);
      if (runs <= (gsSize - 16) / 16) {
        auto* copy = static_cast<BYTE*>(GlobalAllocZero(gsSize, DEVFONT_TAG));
        if (!copy && whole) *whole = false;
        if (copy) {
          std::memcpy(copy, gs, gsSize);
          StoreField<DWORD>(copy + 4, 1);
          BYTE* handles = copy + 16 + 16 * runs;
          BYTE* end = copy + gsSize;
          for (DWORD r = 0; r < runs; ++r) {
            BYTE* run = copy + 16 + 16 * r;
            WORD count = LoadField<WORD>(run + 2);
            StoreField(run + 8, reinterpret_cast<HGLYPH*>(handles));
            handles += 4 * (size_t)count;
            if (handles > end) {  // the runs ask for more handles than the resource holds
              GlobalFreeMem(copy);
              copy = nullptr;
              break;
            }
          }
          StoreField(&entry->glyphSet, reinterpret_cast<FD_GLYPHSET*>(copy));
        }
      }
    }
  }
  LoadDevFontWidthsFrom(module, entry, index, whole);
  if (nameAt && nameAt < size && size - nameAt >= 26) {
    std::memset(entry->name, 0, sizeof entry->name);
    std::memcpy(entry->name, res + nameAt + 6, 20);
    BYTE b17 = (BYTE)entry->name[17], b18 = (BYTE)entry->name[18];
    entry->name[16] = 0;
    WORD k = index % 4;
    entry->boldSimulation = ((k == 1 || k == 3) && b17 == 'B') ? 1 : 0;
    entry->italicSimulation = ((k == 2 || k == 3) && b18 == 'I') ? 1 : 0;
  } else {
    std::memset(entry->name, 0, 16);
  }
  StoreField<WORD>(&entry->symbolSet, SymbolSetOfId(index + 1u));
  return TRUE;
}

void LoadDevFontWidthsFrom(HANDLE module, DevFontEntry* e, WORD index, bool* whole) {
  DWORD size = 0;
  const BYTE* res = static_cast<const BYTE*>(FindResourceOf(module, index + 1, RT_XL_METRICS, &size));
  if (!res) return;
  IFIMETRICS* ifi = EntryMetrics(e);
  if (!ifi || (ifi->jWinPitchAndFamily & 0x0F) == 1 || ifi->chLastChar < ifi->chFirstChar) {
    StoreField<WORD>(&e->widthTableSize, 0);
    SetEntryWidths(e, nullptr);
    return;
  }
  DWORD count = (DWORD)ifi->chLastChar - ifi->chFirstChar + 1;
  StoreField<WORD>(&e->widthTableSize, (WORD)((count + 1) * 2));
  if (EntryWidths(e)) return;
  auto* widths = static_cast<WORD*>(GlobalAllocZero((count + 1) * 2, DEVFONT_TAG));
  if (!widths) {
    if (whole) *whole = false;
    return;
  }
  DWORD at = Le32(res + 20);
  if (at && at <= size && (size - at) / 2 >= count) std::memcpy(widths, res + at, count * 2);
  SetEntryWidths(e, widths);
}

}  // namespace

void FreeDevFontTable(RenderPdev* pdev) {
  DevFontBlock* block = GetDevFontBlock(pdev);
  if (!block->table) return;
  // Every entry the build could have filled is released, whatever the settings say now; the
  // entries of the shared set belong to it. The table is one block: one probe answers for all of it.
  if (!block->shared && IsWritableAddress(block->table, sizeof(DevFontEntry) * DEVFONT_COUNT))
    for (DWORD i = 0; i < DEVFONT_COUNT; ++i) FreeEntryData(block->table + i);
  GlobalFreeMem(block->table);
  if (block->shared) {
    std::lock_guard<std::mutex> guard(SharedLock());
    --gSharedUsers;
  }
  block->table = nullptr;
  block->state = 0;
  block->shared = 0;
}

// ---- engine queries ----

PIFIMETRICS QueryDevFont(RenderPdev* pdev, ULONG_PTR, ULONG iFace, ULONG_PTR* pid) {
  if (pid) *pid = 0;
  DevFontEntry* e = EntryOf(pdev, iFace);
  return e ? EntryMetrics(e) : nullptr;
}

PVOID QueryDevFontTree(RenderPdev* pdev, ULONG_PTR, ULONG iFace, ULONG iMode, ULONG_PTR* pid) {
  if (pid) *pid = 0;
  if (iMode != QFT_GLYPHSET) return nullptr;
  DevFontEntry* e = EntryOf(pdev, iFace);
  return e ? EntryGlyphSet(e) : nullptr;
}

LONG GetDevCharWidth(RenderPdev* pdev, ULONG iFace, ULONG code) {
  DevFontEntry* e = EntryOf(pdev, iFace);
  IFIMETRICS* ifi = e ? EntryMetrics(e) : nullptr;
  if (!ifi) return 0;
  WORD* widths = EntryWidths(e);
  if (code > 255 || !widths)
    return (ifi->flInfo & FM_INFO_DBCS_FIXED_PITCH) ? ifi->fwdMaxCharInc : ifi->fwdAveCharWidth;
  if (code < ifi->chFirstChar || code > ifi->chLastChar) {
    BYTE def = ifi->chDefaultChar;
    if (def < ifi->chFirstChar || def > ifi->chLastChar) return ifi->fwdAveCharWidth;
    return LoadField<WORD>(widths + (def - ifi->chFirstChar));
  }
  return LoadField<WORD>(widths + (code - ifi->chFirstChar));
}

LONG QueryDevFontData(RenderPdev* pdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                      ULONG) {
  if (!pfo) return -1;
  ULONG k = pfo->iFace;
  DWORD n = DevFontCount(pdev);
  if (k == 0 || k > n) return -1;
  XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
  if (!pxo) return -1;
  IFIMETRICS* real = FONTOBJ_pifi(pfo);
  DevFontBlock* block = GetDevFontBlock(pdev);
  if (!real || !block->table) return -1;
  const WCHAR* family =
      reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(real) + real->dpwszFamilyName);
  bool found = false;
  for (DWORD i = 0; i < n && !found; ++i) {
    IFIMETRICS* m = EntryMetrics(block->table + i);
    if (!m) continue;
    const WCHAR* f = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(m) + m->dpwszFamilyName);
    found = lstrcmpW(f, family) == 0;
  }
  if (!found) return -1;
  DevFontEntry* e = block->table + (k - 1);
  IFIMETRICS* ifi = EntryMetrics(e);
  if (!ifi) return -1;
  if (iMode != QFD_GLYPHANDBITMAP && iMode != QFD_MAXEXTENTS) return -1;
  XFORML xf{};
  XFORMOBJ_iGetXform(pxo, &xf);
  FLOATL t[4] = {xf.eM11, xf.eM12, xf.eM21, xf.eM22};
  std::memcpy(e->transform, t, sizeof t);
  bool dbcs = ifi->jWinCharSet == 0x80;
  if (iMode == QFD_GLYPHANDBITMAP) {
    if (!pgd) return 0;
    LONG w = GetDevCharWidth(pdev, k, (ULONG)hg);
    POINTL b = Apply(pxo, 0, ifi->rclFontBox.bottom, XF_LTOFX);
    POINTL tp = Apply(pxo, 0, ifi->rclFontBox.top, XF_LTOFX);
    LONG inkBottom = (LONG)IntHypot(b.x, b.y), inkTop = (LONG)IntHypot(tp.x, tp.y);
    if (ifi->rclFontBox.bottom < 0) inkBottom = -inkBottom;
    if (ifi->rclFontBox.top < 0) inkTop = -inkTop;
    pgd->fxInkBottom = RoundFix(inkBottom);
    pgd->fxInkTop = RoundFix(inkTop);
    POINTL d = Apply(pxo, 4096, 0, XF_LTOFX);
    LONG s = (LONG)IntHypot(d.x, d.y);
    pgd->fxD = RoundFix((LONG)(((LONGLONG)w * s) >> 12));
    pgd->ptqD.x.HighPart = RoundFix((LONG)(((LONGLONG)d.x * w) >> 12));
    pgd->ptqD.x.LowPart = 0;
    pgd->ptqD.y.HighPart = RoundFix((LONG)(((LONGLONG)d.y * w) >> 12));
    pgd->ptqD.y.LowPart = 0;
    pgd->fxA = 0;
    pgd->fxAB = pgd->fxD;
    pgd->hg = hg;
    return 0;
  }
  auto* dm = static_cast<FD_DEVICEMETRICS*>(pv);
  if (!dm) return sizeof(FD_DEVICEMETRICS);
  dm->flRealizedType = 0;
  POINTL base = Apply(pxo, ifi->fwdUnitsPerEm, 0, XF_LTOFX);
  LONG l = (LONG)IntHypot(base.x, base.y);
  if (l) dm->pteBase = {(FLOATL)base.x / l, (FLOATL)base.y / l};
  POINTL side = Apply(pxo, 0, -ifi->fwdUnitsPerEm, XF_LTOFX);
  LONG l2 = (LONG)IntHypot(side.x, side.y);
  if (l2) dm->pteSide = {(FLOATL)side.x / l2, (FLOATL)side.y / l2};
  DWORD R = VerticalResolution(pdev);
  LONG e4 = Abs(l2 >> 4);
  DWORD p = MulDivU32((DWORD)e4, 72, R);
  BYTE pf = ifi->jWinPitchAndFamily;
  DWORD g;
  if (pf & 0x10)
    g = 2;
  else if (pf & 0x20)
    g = p <= 12 ? 2 : p == 13 ? 3 : 4;
  else
    g = MulDivU32(p, 196, 1000);
  LONG h = (LONG)(((LONGLONG)ifi->rclFontBox.top - ifi->rclFontBox.bottom - 1000) * e4 / 1000);
  if (h < 0) h = 0;
  LONG ext = ((LONG)MulDivU32(g, R, 72) - h) * 16;
  if (ext < 0 || (pf & 1) || (ifi->flInfo & FM_INFO_DBCS_FIXED_PITCH)) ext = 0;
  dm->lNonLinearExtLeading = ext;
  if ((pf & 1) || (dbcs && (ifi->flInfo & FM_INFO_DBCS_FIXED_PITCH))) dm->lNonLinearIntLeading = 0;
  POINTL mx = Apply(pxo, ifi->fwdMaxCharInc, 0, XF_LTOL);
  dm->cxMax = IntHypot(mx.x, mx.y);
  if (dbcs)
    dm->lD = (ifi->flInfo & FM_INFO_CONSTANT_WIDTH) ? (LONG)dm->cxMax : 0;
  else
    dm->lD = (pf & 1) ? (LONG)dm->cxMax : 0;
  POINTL asc = Apply(pxo, 0, ifi->rclFontBox.top, XF_LTOFX);
  dm->fxMaxAscender = RoundFix((LONG)IntHypot(asc.x, asc.y));
  LONG desc = Abs(ifi->rclFontBox.bottom);
  if ((pf & 1) && (!dbcs || !(ifi->flInfo & FM_INFO_DBCS_FIXED_PITCH))) {
    desc -= ifi->rclFontBox.top - ifi->rclFontBox.bottom - 1000;
    if (desc < 0) desc = 0;
  }
  POINTL dd = Apply(pxo, 0, desc, XF_LTOFX);
  dm->fxMaxDescender = RoundFix((LONG)IntHypot(dd.x, dd.y));
  dm->ptlUnderline1 = Apply(pxo, 0, -ifi->fwdUnderscorePosition, XF_LTOL);
  dm->ptlStrikeOut = Apply(pxo, 0, -ifi->fwdStrikeoutPosition, XF_LTOL);
  dm->ptlULThickness = Apply(pxo, 0, ifi->fwdUnderscoreSize, XF_LTOL);
  dm->ptlSOThickness = dm->ptlULThickness;
  return sizeof(FD_DEVICEMETRICS);
}
