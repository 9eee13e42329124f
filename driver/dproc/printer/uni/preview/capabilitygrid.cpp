// The settings summary grid.
#include "preview/capabilitygrid.h"

#include <cstring>

#include "framework/overlayfolder.h"
#include "modeldata/capability.h"
#include "preview/hfprograms.h"
#include "framework/preview.h"
#include "settings/hintline.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

// Turns the working settings and the model's capability switches into fifteen cells and paints
// them. ComputeCapabilityCells zeroes the array, marks the cells the model has and fills each of
// them with icon and tip numbers through AddIcon and AddTip. DrawCapabilityGrid repeats that
// computation on each call, loads the numbered bitmaps, paints them off screen, registers the tips
// and copies the result to the target. AddIcon and AddTip append, so a cell has to start zeroed,
// and the order of the AddIcon calls is the order in which the pictures are laid over one another.
constexpr WORD kOhpMask = 898;
constexpr WORD kWatermarkMask = 906;

// An icon past the third is dropped, which keeps both arrays in bounds. The fullest cases reach
// exactly three: tandem with output method 3 gives 813, 803 and 811.
void AddIcon(CapabilityCell* c, WORD wImage, WORD wMask) {
  if (c->lIconCount >= CAPABILITY_MAX_ICONS) return;
  c->awImage[c->lIconCount] = wImage;
  c->awMask[c->lIconCount] = wMask;
  ++c->lIconCount;
}
// For pictures whose mask has the next resource number, as 801 with 802. Groups that share one
// mask pass it explicitly to the other overload.
void AddIcon(CapabilityCell* c, WORD wImage) {
  AddIcon(c, wImage, static_cast<WORD>(wImage + 1));
}
// A fourth tip is dropped. Folding mode 1 with centre staple and trim fills all three places: 53,
// 81 and 91.
void AddTip(CapabilityCell* c, LONG lTip) {
  if (c->lTipCount < CAPABILITY_MAX_TIPS) c->alTips[c->lTipCount++] = lTip;
}

// The dialog type decides which setting counts: bCreateForm for type 1, switch values 1 and 4 for
// type 2, nothing for other types. The output method cell and the watermark cell both ask here, so
// they agree.
bool OverlayCreation(const CMNDCDATA& m, const OEMDEV& o) {
  return (m.Overlay_DlgType == 1 && o.bCreateForm) ||
         (m.Overlay_DlgType == 2 && (o.nOverlay_Switch_op == 1 || o.nOverlay_Switch_op == 4));
}

void OutputMethodCell(const CMNDCDATA& m, const OEMDEV& o, CapabilityCell* c) {
  // Creating an overlay outranks the output method and tandem: the cell then has icon 801 and tip
  // 8 alone.
  if (OverlayCreation(m, o)) {
    AddIcon(c, 801);
    AddTip(c, 8);
    return;
  }
  // The model must have the feature as well, so a bTandem left set in the settings of a model
  // without tandem shows nothing.
  const bool tandem = m.Tandem && o.bTandem;
  if (tandem) AddIcon(c, 813);
  LONG tip = 1;
  // Several method values share a picture, and a value without a case looks like plain 803 with
  // tip 1. Method 3 with tandem ends as icons 813, 803, 811 and tips 4, 7.
  switch (o.nOutputMethod) {
    case 1:
    case 7:
      AddIcon(c, 807);
      tip = 2;
      break;
    case 2:
    case 8:
      AddIcon(c, 809);
      tip = 3;
      break;
    case 3:
    case 17:
      AddIcon(c, 803);
      AddIcon(c, 811);
      tip = 4;
      break;
    case 4:
    case 10:
      AddIcon(c, 805);
      tip = 5;
      break;
    case 9:
      AddIcon(c, 803);
      AddIcon(c, 815);
      tip = 6;
      break;
    case 11:
      AddIcon(c, 1086);
      tip = 9;
      break;
    default:
      AddIcon(c, 803);
      tip = 1;
      break;
  }
  AddTip(c, tip);
  if (tandem) AddTip(c, 7);
}

// Relies on the numbering of each group: off image, its mask, on image, its mask. With 817 and 20,
// the on state gives image 819, mask 820 and tip 21.
void OnOffCell(BYTE bOn, WORD wOff, LONG lOffTip, CapabilityCell* c) {
  AddIcon(c, bOn ? static_cast<WORD>(wOff + 2) : wOff);
  AddTip(c, bOn ? lOffTip + 1 : lOffTip);
}

// Icon and tip of folding modes 1 to 15 (mode 15 takes 855 with trim).
struct FoldRow {
  WORD wIcon;
  LONG lTip;
};
constexpr FoldRow kFoldRows[15] = {{861, 53}, {861, 54}, {845, 51}, {847, 52}, {849, 55},
                                   {851, 56}, {863, 57}, {865, 58}, {829, 59}, {831, 60},
                                   {841, 61}, {843, 62}, {857, 63}, {859, 64}, {853, 65}};

// Three features share this cell. The icon shows the folding mode when folding is on and the
// staple and trim state otherwise, while the tips describe each of the three that the model has.
void FoldingCell(const CMNDCDATA& m, const OEMDEV& o, CapabilityCell* c) {
  const bool staple = m.CenterStaple && o.bCenterStapleFold;
  const bool trim = m.Trim && o.bTrim;
  if (m.Folding && o.bFolding) {
    // A mode outside 1 to 15 keeps this row, the same as that of mode 3. The range test has to
    // come before the lookup because the mode less one is the index.
    FoldRow row = {845, 51};
    if (o.nFoldingMode >= 1 && o.nFoldingMode <= 15) row = kFoldRows[o.nFoldingMode - 1];
    if (o.nFoldingMode == 15 && trim) row.wIcon = 855;
    AddIcon(c, row.wIcon);
    AddTip(c, row.lTip);
  } else {
    // Trim changes the picture only together with centre staple: both give 839, staple alone 837,
    // and trim alone stays at 833.
    AddIcon(c, staple ? (trim ? 839 : 837) : 833);
    // A model that has this cell only because of centre staple gets no word about folding.
    if (m.Folding) AddTip(c, 50);
  }
  if (m.CenterStaple) AddTip(c, staple ? 81 : 80);
  if (m.Trim) AddTip(c, trim ? 91 : 90);
}

// Returns 0 for an enabled cover with an unlisted mode, which CoversCell takes as no tip. With
// base 103, mode 5 gives 105 and mode 3 gives 107, so the back cover's base 108 follows directly.
LONG CoverTip(BYTE bOn, BYTE nMode, LONG lBase) {
  // lBase: the tip when the cover is off; then modes 1/4, 5, 2, 3.
  if (!bOn) return lBase;
  switch (nMode) {
    case 1:
    case 4:
      return lBase + 1;
    case 5:
      return lBase + 2;
    case 2:
      return lBase + 3;
    case 3:
      return lBase + 4;
    default:
      return 0;
  }
}
// Modes 1 and 4 take the first picture, modes 2, 3 and 5 the one two numbers on, past the first
// one's mask: from 867 that is 869. Zero means no icon.
WORD CoverIcon(BYTE nMode, WORD wFirst) {
  switch (nMode) {
    case 1:
    case 4:
      return wFirst;
    case 2:
    case 3:
    case 5:
      return static_cast<WORD>(wFirst + 2);
    default:
      return 0;
  }
}

void CoversCell(const OEMDEV& o, CapabilityCell* c) {
  // The back cover is added first so that the middle picture and then the front cover are painted
  // over it.
  if (o.bBackCover)
    if (WORD icon = CoverIcon(o.nBackCoverMode, 867)) AddIcon(c, icon);
  AddIcon(c, o.bFrontCover || o.bBackCover ? 873 : 871);
  if (o.bFrontCover)
    if (WORD icon = CoverIcon(o.nFrontCoverMode, 877)) AddIcon(c, icon);
  // The tips run front before back, the reverse of the icons. A cover that is off still has one,
  // since the bases 103 and 108 are not zero.
  if (LONG tip = CoverTip(o.bFrontCover, o.nFrontCoverMode, 103)) AddTip(c, tip);
  if (LONG tip = CoverTip(o.bBackCover, o.nBackCoverMode, 108)) AddTip(c, tip);
}

void SeparatorCell(const OEMDEV& o, CapabilityCell* c) {
  if (!o.CoverPrinter.bSeparator) {
    AddIcon(c, 885);
    AddTip(c, 120);
    return;
  }
  switch (o.CoverPrinter.nSeparatorMode) {
    case 1:
      AddIcon(c, 891);
      AddTip(c, 121);
      break;
    case 2:
      AddIcon(c, 893);
      AddTip(c, 122);
      break;
    case 3:
      AddIcon(c, 889);
      AddTip(c, 124);
      break;
    // Any mode other than 1 to 3 ends here. The tips do not follow the mode numbers: mode 3 has
    // 124 and this fallback 123.
    default:
      AddIcon(c, 887);
      AddTip(c, 123);
      break;
  }
}

// The three images 897, 899 and 900 share mask 898, so it is passed explicitly. The shorter
// AddIcon would pair 899 with 900, which is itself an image.
void TransparencyCell(const OEMDEV& o, CapabilityCell* c) {
  if (!o.bOHP) {
    AddIcon(c, 899, kOhpMask);
    AddTip(c, 130);
  } else if (o.nOHPMode == 2) {
    AddIcon(c, 900, kOhpMask);
    AddTip(c, 132);
  } else {
    AddIcon(c, 897, kOhpMask);
    AddTip(c, 131);
  }
}

// On a model without overlay the cell shows the watermark alone, with one mask for its three
// images. Otherwise one icon and one tip describe overlay and watermark together.
void WatermarkCell(const CMNDCDATA& m, const OEMDEV& o, CapabilityCell* c) {
  if (!m.Overlay) {
    if (!o.bWmk) {
      AddIcon(c, 907, kWatermarkMask);
      AddTip(c, 150);
    } else if (o.WmkInfo.bBkGrnd) {
      AddIcon(c, 909, kWatermarkMask);
      AddTip(c, 151);
    } else {
      AddIcon(c, 908, kWatermarkMask);
      AddTip(c, 152);
    }
    return;
  }
  const bool creation = OverlayCreation(m, o);
  // This state also counts as in use below and shares that icon. Only the tip differs: 244 instead
  // of 243 with a watermark, 240 instead of 239 without.
  const bool device = m.Overlay_DlgType == 2 && o.nOverlay_Switch_op == 3;
  const bool inUse = (m.Overlay_DlgType == 1 && o.bOverlay) ||
                     (m.Overlay_DlgType == 2 && o.nOverlay_Switch_op == 2) ||
                     (m.Overlay_DlgType == 0 && o.bOverlay) || device;
  const bool type2 = m.Overlay_DlgType == 2;
  // Rows: creation, in use, neither; the icon and the tips of type 2 and of the other types.
  struct Row {
    WORD wIcon;
    LONG lType2, lOther;
  };
  const Row withWatermark[3] = {{11122, 242, 224}, {11120, device ? 244 : 243, 225}, {11118, 241, 223}};
  const Row withoutWatermark[3] = {{11116, 238, 221}, {11114, device ? 240 : 239, 222}, {11112, 237, 220}};
  // Creation is tested before use because type 1 can have bCreateForm and bOverlay set together.
  // Type 1 with bOverlay and bWmk set and bCreateForm clear picks the middle row of withWatermark:
  // icon 11120, tip 225.
  const Row& row = (o.bWmk ? withWatermark : withoutWatermark)[creation ? 0 : inUse ? 1 : 2];
  AddIcon(c, row.wIcon);
  AddTip(c, type2 ? row.lType2 : row.lOther);
}

void CopyProtectCell(const OEMDEV& o, CapabilityCell* c) {
  if (!o.bCopyProtect) {
    AddIcon(c, 956);
    AddTip(c, 226);
  } else if (o.bCompositeMethod) {
    AddIcon(c, 11110);
    AddTip(c, 250);
  } else {
    AddIcon(c, 11108);
    AddTip(c, 228);
  }
}

void ColourCell(const OEMDEV& o, CapabilityCell* c) {
  struct Row {
    WORD wColour;
    LONG lColourTip;
    WORD wMono;
    LONG lMonoTip;
  };
  // Indexed by nColorMatch. Some rows share a picture, such as 930 in rows 0, 1 and 7, and then
  // only the tip tells them apart.
  constexpr Row kRows[10] = {{910, 160, 930, 180}, {910, 161, 930, 181}, {922, 162, 940, 182},
                             {924, 163, 942, 183}, {918, 164, 938, 184}, {928, 165, 946, 185},
                             {912, 166, 932, 186}, {920, 167, 930, 187}, {914, 168, 934, 188},
                             {916, 169, 936, 189}};
  // Values outside 1 to 9 use row 0, which keeps the index inside the table.
  const Row& row = kRows[o.nColorMatch >= 1 && o.nColorMatch <= 9 ? o.nColorMatch : 0];
  // Modes 0, 2, 3 and 4 count as colour and the rest as mono. Match 4 in mode 1 therefore shows
  // 938 with tip 184.
  const bool colour = o.nColorMode == 0 || o.nColorMode == 2 || o.nColorMode == 3 || o.nColorMode == 4;
  AddIcon(c, colour ? row.wColour : row.wMono);
  AddTip(c, colour ? row.lColourTip : row.lMonoTip);
}

void DateCell(const CMNDCDATA& m, const OEMDEV& o, CapabilityCell* c) {
  const DATETIMEPAGENO d = o.DateTimePageNo;
  if (m.DateTimePage_DlgType == 4) {
    // The index is a sum of bits: 1 for numbering, 2 for the page number, 4 for date and time.
    // Page number with date and time is 6, hence tip 216. The icon tells only none from some.
    constexpr LONG kTips[8] = {212, 215, 214, 218, 213, 217, 216, 219};
    const int index = (d.bNumberingPRN ? 1 : 0) + (d.bPageNo ? 2 : 0) + (d.bDateTime ? 4 : 0);
    AddIcon(c, index ? 11128 : 11126);
    AddTip(c, kTips[index]);
  } else if (d.bDateTime && d.bPageNo) {
    AddIcon(c, 11128);
    AddTip(c, 232);
  } else if (d.bDateTime) {
    AddIcon(c, 11130);
    AddTip(c, 231);
  } else if (d.bPageNo) {
    AddIcon(c, 11124);
    AddTip(c, 230);
  } else {
    AddIcon(c, 11126);
    AddTip(c, 229);
  }
}

// The tests run from the strongest fact to the weakest: no programs on the device, setting off,
// programs unknown, and last the contents of the selected program.
void HeaderFooterCell(const OEMDEV& o, const SheetWorkArea* w, CapabilityCell* c) {
  // A sheet without a work area counts as one whose programs are unknown.
  const bool known = w && w->DevHFProgramsKnown;
  if (known && w->DevHFProgramsNone) {
    AddIcon(c, 11132);
    AddTip(c, 229);
    return;
  }
  if (!o.bHeadFooter) {
    AddIcon(c, 11132);
    AddTip(c, 233);
    return;
  }
  // With the setting on and the programs unknown, the cell shows header and footer together.
  if (!known) {
    AddIcon(c, 11138);
    AddTip(c, 234);
    return;
  }
  bool header = o.bHFE_PrintHeader != 0, footer = o.bHFE_PrintFooter != 0;
  // A number outside 1 to 20 gives null and leaves the two print settings to decide alone. A
  // program can only add a header or footer, not take one away.
  if (const HeaderFooterProgram* p = GetHeaderFooterProgram(o.nHFE_DevSetting)) {
    for (int i = 0; i < HF_ITEM_FLAGS; ++i) {
      header = header || p->abHeaderItems[i];
      footer = footer || p->abFooterItems[i];
    }
  }
  if (header && footer) {
    AddIcon(c, 11138);
    AddTip(c, 234);
  } else if (header) {
    AddIcon(c, 11136);
    AddTip(c, 236);
  } else if (footer) {
    AddIcon(c, 11134);
    AddTip(c, 235);
  } else {
    AddIcon(c, 11132);
    AddTip(c, 233);
  }
}

}  // namespace

void ComputeCapabilityCells(LPPROPSHEETPAGEW pPage, CapabilityCell aCells[CAPABILITY_CELLS]) {
  // Done before the early return, so the caller can read the cells even when there is no page,
  // settings or capability data.
  std::memset(aCells, 0, sizeof(CapabilityCell) * CAPABILITY_CELLS);
  const OEMDEV* pOem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!pOem || !g_pCmnDevCap) return;
  const CMNDCDATA& m = *g_pCmnDevCap;
  const OEMDEV& o = *pOem;
  const DEVOPTION* pDevOption = GetSheetDevOption(pPage);
  const SheetWorkArea* pWork = GetSheetWorkArea(pPage);
  // Records whether the cell is drawn and returns null when it is not, so the calls below skip the
  // filling. Row 1, column 3 is entry 8. Cells passed a constant true never give null and are used
  // untested.
  auto cell = [&](int row, int column, bool drawn) -> CapabilityCell* {
    CapabilityCell* c = &aCells[row * CAPABILITY_COLUMNS + column];
    c->bDrawn = drawn;
    return drawn ? c : nullptr;
  };
  if (CapabilityCell* c = cell(0, 0, m.JobRetention)) OutputMethodCell(m, o, c);
  if (CapabilityCell* c = cell(0, 1, m.ImageShift)) OnOffCell(o.bImgShift, 817, 20, c);
  if (CapabilityCell* c = cell(0, 2, m.Chapter)) OnOffCell(o.bChapterMode, 821, 30, c);
  if (CapabilityCell* c = cell(0, 3, m.DivideOutput)) OnOffCell(o.bPageLoop, 825, 40, c);
  if (CapabilityCell* c = cell(0, 4, m.Folding || m.CenterStaple)) FoldingCell(m, o, c);
  CoversCell(o, cell(1, 0, true));
  if (CapabilityCell* c = cell(1, 1, m.SeparatePagePrint)) SeparatorCell(o, c);
  if (CapabilityCell* c = cell(1, 2, m.OHP_Interleave)) TransparencyCell(o, c);
  WatermarkCell(m, o, cell(1, 3, true));
  if (CapabilityCell* c = cell(1, 4, m.CopyProtect == 256)) CopyProtectCell(o, c);
  ColourCell(o, cell(2, 0, true));
  if (CapabilityCell* c = cell(2, 1, m.UserAuthentication)) {
    // The two option cells lean opposite ways when the option does not match: authentication is
    // shown as on unless it reads Dis, account track as off unless it reads Ena.
    const bool off = IsDevOptionValue(pDevOption, "DevUserAuthentication", "DevUserAuthentic_Dis");
    AddIcon(c, off ? 948 : 950);
    AddTip(c, off ? 200 : 201);
  }
  if (CapabilityCell* c = cell(2, 2, m.AccountTrackSetting)) {
    const bool on = IsDevOptionValue(pDevOption, "DevAccountTrack", "DevAccountTrack_Ena");
    AddIcon(c, on ? 954 : 952);
    AddTip(c, on ? 211 : 210);
  }
  if (CapabilityCell* c = cell(2, 3, m.DateTimePage)) DateCell(m, o, c);
  if (CapabilityCell* c = cell(2, 4, m.HeaderFooterNumber_HeaderFooter)) HeaderFooterCell(o, pWork, c);
}

void DrawMaskedBitmapFit(HDC hdc, RECT* pCell, HBITMAP hImage, HBITMAP hMask) {
  if (!pCell) return;
  BITMAP info = {};
  LONG bw = 0, bh = 0;
  if (hImage && GetObjectW(hImage, sizeof info, &info)) {
    bw = info.bmWidth;
    bh = info.bmHeight;
  }
  const LONG w = pCell->right - pCell->left, h = pCell->bottom - pCell->top;
  LONG dw = bw, dh = bh;
  // Bitmaps are only ever shrunk. The size tests keep the divisions below from a zero divisor when
  // there is no image.
  if ((w < bw || h < bh) && bw > 0 && bh > 0) {
    const double sx = static_cast<double>(w) / bw, sy = static_cast<double>(h) / bh;
    // The smaller factor keeps the proportions and fits both sides. An 80 x 40 bitmap in a 40 x 30
    // cell has 0.5 and 0.75, so it is drawn 40 x 20, five pixels below the top.
    const double scale = sx < sy ? sx : sy;
    dw = static_cast<LONG>(bw * scale);
    dh = static_cast<LONG>(bh * scale);
  }
  const LONG left = pCell->left + w / 2 - dw / 2, top = pCell->top + h / 2 - dh / 2;
  SetRect(pCell, left, top, left + dw, top + dh);
  HDC mem = CreateCompatibleDC(hdc);
  if (!mem) return;
  HGDIOBJ old = nullptr;
  if (hMask) {
    old = SelectObject(mem, hMask);
    // The mask goes first: AND blackens the shape and keeps the background where the mask is
    // white, then XOR puts the image into the black area. The source size is the image's, so the
    // mask has to match it.
    StretchBlt(hdc, left, top, dw, dh, mem, 0, 0, bw, bh, SRCAND);
  }
  if (hImage) {
    HGDIOBJ previous = SelectObject(mem, hImage);
    // Only the first SelectObject returns the bitmap the DC was created with, so a later result
    // must not replace it. Restoring it releases the caller's bitmaps, which cannot be deleted
    // while selected.
    if (!old) old = previous;
    StretchBlt(hdc, left, top, dw, dh, mem, 0, 0, bw, bh, SRCINVERT);
  }
  if (old) SelectObject(mem, old);
  DeleteDC(mem);
}

void DrawCapabilityGrid(HDC hdc, const RECT* pRect, HWND hPage, HWND hTipWnd) {
  if (!hdc || !pRect) return;
  LPPROPSHEETPAGEW pPage = GetDlgSheetPage(hPage);
  const LONG width = pRect->right > pRect->left ? pRect->right - pRect->left : pRect->left - pRect->right;
  const LONG height = pRect->bottom > pRect->top ? pRect->bottom - pRect->top : pRect->top - pRect->bottom;
  HDC mem = CreateCompatibleDC(hdc);
  if (!mem) return;
  HBITMAP surface = CreateCompatibleBitmap(hdc, width, height);
  HGDIOBJ oldSurface = surface ? SelectObject(mem, surface) : nullptr;
  FillRect(mem, pRect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

  CapabilityCell cells[CAPABILITY_CELLS];
  ComputeCapabilityCells(pPage, cells);
  const LONG innerLeft = pRect->left + 3, innerTop = pRect->top + 3;
  // The 6 is the 3-pixel margin on both sides. Division drops the remainder: a width of 210 gives
  // columns of 40 and leaves 4 pixels at the right.
  const LONG columnWidth = (pRect->right - pRect->left - 6) / CAPABILITY_COLUMNS;
  const LONG rowHeight = (pRect->bottom - pRect->top - 6) / CAPABILITY_ROWS;
  HINSTANCE img = GetImgResInstance();
  for (int i = 0; i < CAPABILITY_CELLS; ++i) {
    const CapabilityCell& c = cells[i];
    if (!c.bDrawn) continue;
    const int row = i / CAPABILITY_COLUMNS, column = i % CAPABILITY_COLUMNS;
    RECT cellRect = {innerLeft + column * columnWidth, innerTop + row * rowHeight, 0, 0};
    cellRect.right = cellRect.left + columnWidth;
    cellRect.bottom = cellRect.top + rowHeight;
    const RECT tipRect = cellRect;
    for (LONG k = 0; k < c.lIconCount; ++k) {
      HBITMAP image = img ? LoadBitmapW(img, MAKEINTRESOURCEW(c.awImage[k])) : nullptr;
      HBITMAP mask = img ? LoadBitmapW(img, MAKEINTRESOURCEW(c.awMask[k])) : nullptr;
      // A fresh copy for each icon, because DrawMaskedBitmapFit overwrites its rectangle with the
      // drawn one and the next icon would be fitted into that.
      RECT drawn = cellRect;
      if (image) DrawMaskedBitmapFit(mem, &drawn, image, mask);
      // The bitmaps are loaded anew on each paint and belong to this loop, so keeping them would
      // use up GDI handles.
      if (image) DeleteObject(image);
      if (mask) DeleteObject(mask);
    }
    SetPreviewTips(hPage, hTipWnd, &tipRect, c.alTips, c.lTipCount);
  }
  DrawSunkenFrame(mem, pRect);
  BitBlt(hdc, 0, 0, width, height, mem, 0, 0, SRCCOPY);
  // The surface has to leave the DC before it can be deleted.
  if (oldSurface) SelectObject(mem, oldSurface);
  if (surface) DeleteObject(surface);
  DeleteDC(mem);
}
