#include "framework/mediatypelist.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "framework/controlhelpers.h"
#include "modeldata/capability.h"
#include "modeldata/mediaindex.h"
#include "modeldata/optionrows.h"
#include "settings/devoptions.h"
#include "settings/oemdev.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

const MediaTypeListColumn g_MediaTypeListColumns[8] = {
    {u"Tray", "MediaTypeList_Tray"},          {u"Size", "MediaTypeList_Size"},
    {u"Orientation", "MediaTypeList_Orient"}, {u"Type", "MediaTypeList_Type"},
    {u"Weight", "MediaTypeList_Weight"},      {u"Color", "MediaTypeList_Color"},
    {u"Hole", "MediaTypeList_Hole"},          {u"", ""},
};

MediaTypeListedTrays g_MediaTypeListedTrays = {};

namespace {
constexpr int kColumnWeight = 4, kColumnColor = 5, kColumnHole = 6;
constexpr int kIconPortrait = 0, kIconLandscape = 1, kIconWarning = 2;
constexpr int kIconSize = 16;

LONG DlgMediaType() {
  return g_pCmnDevCap ? g_pCmnDevCap->Dlg_MediaType : 0;
}
LONG Switch(LONG CMNDCDATA::*field) {
  return g_pCmnDevCap ? g_pCmnDevCap->*field : 0;
}
BOOL ColumnShown(int c) {
  switch (c) {
    case kColumnWeight:
      return IsMediaWeightEnabled(g_pCmnDevCap) != 0;
    case kColumnColor:
      return IsMediaColorEnabled(g_pCmnDevCap) != 0;
    case kColumnHole:
      return IsMediaPrePunchedEnabled(g_pCmnDevCap) != 0;
    default:
      return TRUE;
  }
}
HWND ListOf(HWND hDlg, int nListId) {
  return GetDlgItem(hDlg, nListId);
}
// The display name of the row whose value is lValue; null when no row carries it.
LPCWSTR FindName(const OptionEntry* pTable, LONG lValue) {
  if (!pTable) return nullptr;
  for (const OptionEntry* p = pTable; p->szKeyword[0]; ++p)
    if (p->nValue == lValue) return p->szName;
  return nullptr;
}
LONG AutoTraySourceId() {
  for (const TrayKeywordRow* p = TrayKeywordTable; p->szKeyword[0]; ++p)
    if (std::strcmp(p->szKeyword, "InTrayAuto") == 0) return p->nTrayId;
  return 7;
}
DEVOPTION* DevOptionOf(HWND hDlg) {
  LPPROPSHEETPAGEW page = GetDlgSheetPage(hDlg);
  return page ? GetSheetDevOption(page) : nullptr;
}
}  // namespace

void InitMediaTypeListImages(HWND hDlg, int nListId) {
  HWND list = ListOf(hDlg, nListId);
  HIMAGELIST images = ImageList_Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 2, 0);
  if (images) {
    for (WORD id : {WORD(473), WORD(474)}) {
      // The icons' own 16-pixel images, rather than their large ones shrunk.
      auto icon = static_cast<HICON>(LoadImageW(GetImgResInstance(), MAKEINTRESOURCEW(id), IMAGE_ICON,
                                                kIconSize, kIconSize, LR_DEFAULTCOLOR));
      ImageList_ReplaceIcon(images, -1, icon);
    }
    ImageList_ReplaceIcon(images, -1, LoadIconW(nullptr, IDI_WARNING));
  }
  // The list the view held before is ours to free: the view keeps only the one it is given.
  auto old = reinterpret_cast<HIMAGELIST>(
      SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images)));
  if (old && old != images) ImageList_Destroy(old);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
}

void InitMediaTypeListColumns(HWND hDlg, int nListId, BOOL bAddColumns) {
  HWND list = ListOf(hDlg, nListId);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  if (header) SetWindowLongW(header, GWL_STYLE, GetWindowLongW(header, GWL_STYLE) & ~HDS_BUTTONS);
  if (bAddColumns) {
    LONG margin = header ? static_cast<LONG>(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0)) : 0;
    int inserted = 0;
    for (int c = 0; g_MediaTypeListColumns[c].szKey[0]; ++c) {
      if (!ColumnShown(c)) continue;
      WCHAR caption[32];
      std::memcpy(caption, g_MediaTypeListColumns[c].szCaption, sizeof caption);
      LVCOLUMNW column = {};
      column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
      column.fmt = LVCFMT_LEFT;
      column.pszText = caption;
      column.cx =
          static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(caption))) +
          2 * margin + 36;
      column.iSubItem = inserted;
      SendMessageW(list, LVM_INSERTCOLUMNW, inserted, reinterpret_cast<LPARAM>(&column));
      ++inserted;
    }
  }
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  InitMediaTypeListImages(hDlg, nListId);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InitMediaTypeListImages(hDlg, nListId);
}

// Widens a column whose cells would be cut: the widest cell text of the column, after the icon room of
// columns 0 and 2 and the drawing's indent, with the header's margin behind it. A column is never
// made narrower than its caption made it.
static void WidenColumnsToTheirCells(HWND list, LONG lColumns, LONG lRows) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  const LONG margin = header ? static_cast<LONG>(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0)) : 0;
  const LONG indent = LOWORD(GetDialogBaseUnits()) / 4;
  for (LONG c = 0; c < lColumns; ++c) {
    LONG widest = 0;
    for (LONG r = 0; r < lRows; ++r) {
      WCHAR text[260] = {};
      LVITEMW item = {};
      item.iSubItem = c;
      item.pszText = text;
      item.cchTextMax = 260;
      SendMessageW(list, LVM_GETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
      if (!text[0]) continue;
      widest = std::max(widest, static_cast<LONG>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0,
                                                               reinterpret_cast<LPARAM>(text))));
    }
    if (!widest) continue;
    const LONG need = widest + ((c == 0 || c == 2) ? kIconSize : 0) + indent + margin;
    if (need > static_cast<LONG>(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0)))
      SendMessageW(list, LVM_SETCOLUMNWIDTH, c, MAKELPARAM(need, 0));
  }
}

LONG FillMediaTypeList(HWND hDlg, LPPROPSHEETPAGEW pPage, int nListId) {
  HWND list = ListOf(hDlg, nListId);
  LONG lastVisible = static_cast<LONG>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0) +
                                       SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0) - 1);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);

  DEVOPTION* dev = pPage ? GetSheetDevOption(pPage) : nullptr;
  MediaTypeListedTrays& listed = g_MediaTypeListedTrays;
  std::memset(&listed, 0, sizeof listed);
  const CMNDCDATA* cap = g_pCmnDevCap;
  if (cap && cap->pInTray) {
    const LONG autoId = AutoTraySourceId();
    const auto* trays = static_cast<const InTrayEntry*>(cap->pInTray);
    const auto* captions = static_cast<const MediaTypeListTrayEntry*>(cap->pMediaTypeListTray);
    for (const InTrayEntry* t = trays; t->head.szKeyword[0] && listed.lCount < MEDIA_TYPE_LIST_MAX_TRAYS;
         ++t) {
      if (t->head.nValue == autoId) continue;
      MediaTypeListedTray& row = listed.Tray[listed.lCount];
      if (captions) {
        for (const MediaTypeListTrayEntry* c = captions; c->head.szKeyword[0]; ++c) {
          if (c->head.nValue != t->head.nValue) continue;
          std::memcpy(row.szKeyword, c->head.szKeyword, sizeof row.szKeyword);
          row.nSourceId = c->head.nValue;
          row.lSecond = c->head.lSecond;
          std::memcpy(row.szCaption, c->head.szName, sizeof row.szCaption);
          row.szCaption[31] = 0;
        }
      }
      if (dev) {
        DEVOPTIONTRAY& out = dev->Tray[listed.lCount];
        std::memcpy(out.abyReserved0, t->head.szKeyword, OPTION_KEYWORD_SIZE);
        std::memcpy(out.abyReserved0 + OPTION_KEYWORD_SIZE, &t->head.nValue, sizeof(LONG));
      }
      ++listed.lCount;
    }
  }

  const MediaTypeIndex* index = g_pMediaTypeIndex;
  LONG columns = 0;
  for (LONG i = 0; i < listed.lCount; ++i) {
    WCHAR caption[32];
    std::memcpy(caption, listed.Tray[i].szCaption, sizeof caption);
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = caption;
    item.lParam = i;
    int row = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    columns = 1;
    const DEVOPTIONTRAY* tray = dev ? &dev->Tray[i] : nullptr;
    struct Cell {
      int column;
      const OptionEntry* table;
      LONG value;
    } cells[] = {
        {1, index ? index->pSizeTable : nullptr, tray ? tray->nPaperSize : 0},
        {2, index ? index->pOrientTable : nullptr, tray ? tray->nPaperDir : 0},
        {3, index ? index->pTypeTable : nullptr, tray ? tray->nPaperType : 0},
        {kColumnWeight, index ? index->pWeightTable : nullptr, tray ? tray->nPaperWeight : 0},
        {kColumnColor, index ? index->pColorTable : nullptr, tray ? tray->nPaperColor : 0},
        {kColumnHole, index ? index->pHoleTable : nullptr, tray ? LONG(tray->nPaperPrePunched) : 0},
    };
    for (const Cell& cell : cells) {
      if (!ColumnShown(cell.column)) continue;
      WCHAR text[32] = {};
      LPCWSTR name = tray ? FindName(cell.table, cell.value) : nullptr;
      if (name) {
        std::memcpy(text, name, sizeof text);
        text[31] = 0;
      }
      LVITEMW sub = {};
      sub.iSubItem = columns;
      sub.pszText = text;
      SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&sub));
      ++columns;
    }
  }

  WidenColumnsToTheirCells(list, columns, listed.lCount);
  if ((GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL) && lastVisible > 0) --lastVisible;
  SendMessageW(list, LVM_ENSUREVISIBLE, lastVisible, FALSE);
  return columns;
}

LPARAM GetMediaTypeListItemParam(HWND hDlg, int nItem, int nSubItem, int nListId) {
  LVITEMW item = {};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  item.iSubItem = nSubItem;
  SendMessageW(ListOf(hDlg, nListId), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return item.lParam;
}

void DrawMediaTypeListItem(HWND hDlg, const DRAWITEMSTRUCT* pItem, LONG lColumns, int nListId,
                           BOOL bDrawFocus) {
  if (!pItem) return;
  int saved = SaveDC(pItem->hDC);
  if (pItem->itemID == static_cast<UINT>(-1)) {
    DrawItemFocus(pItem, 0);
  } else {
    COLORREF colour;
    if (pItem->itemState & ODS_DISABLED) {
      colour = GetSysColor(COLOR_BTNFACE);
    } else {
      colour = static_cast<COLORREF>(SendMessageW(ListOf(hDlg, nListId), LVM_GETTEXTBKCOLOR, 0, 0));
      if (colour > 0xFFFFFF) colour = GetSysColor(COLOR_WINDOW);  // "none" or "default"
    }
    HBRUSH brush = CreateSolidBrush(colour);
    DrawMediaTypeListRow(hDlg, pItem, lColumns, brush, bDrawFocus, nListId);
    DeleteObject(brush);
  }
  RestoreDC(pItem->hDC, saved);
}

void DrawMediaTypeListRow(HWND hDlg, const DRAWITEMSTRUCT* pItem, LONG lColumns, HBRUSH hBrush,
                          BOOL bDrawFocus, int nListId) {
  HWND list = ListOf(hDlg, nListId);
  HDC dc = pItem->hDC;
  RECT client = {};
  GetClientRect(list, &client);
  RECT row = {pItem->rcItem.left + 1, pItem->rcItem.top, client.right - 1, pItem->rcItem.bottom};
  FillRect(dc, &row, hBrush);

  HFONT font = reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0));
  if (font) SelectObject(dc, font);
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  const LONG indent = LOWORD(GetDialogBaseUnits()) / 4;
  LONG left = pItem->rcItem.left;
  for (LONG c = 0; c < lColumns; ++c) {
    LONG width = static_cast<LONG>(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0));
    RECT cell = {left, pItem->rcItem.top, left + width, pItem->rcItem.bottom};
    left += width;
    RECT text = cell;
    if (c == 0 || c == 2) text.left += kIconSize;
    WCHAR buffer[260] = {};
    LVITEMW item = {};
    item.iSubItem = c;
    item.pszText = buffer;
    item.cchTextMax = 260;
    SendMessageW(list, LVM_GETITEMTEXTW, pItem->itemID, reinterpret_cast<LPARAM>(&item));
    LONG warning = 0;
    if (c == 0) {
      for (LONG t = 0; t < g_MediaTypeListedTrays.lCount && t < MEDIA_TYPE_LIST_MAX_TRAYS; ++t) {
        if (lstrcmpiW(g_MediaTypeListedTrays.Tray[t].szCaption, buffer) == 0) {
          warning = g_MediaTypeListedTrays.Tray[t].lSecond;
          break;
        }
      }
    }
    SetTextColor(dc, GetSysColor((pItem->itemState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    FillRect(dc, &cell, hBrush);
    if (c == 0 || c == 2) DrawMediaTypeListIcon(hDlg, pItem, static_cast<int>(c), warning, nListId);
    SetBkMode(dc, TRANSPARENT);
    RECT place = text;
    place.left += indent;
    place.top += ((text.bottom - text.top) - metrics.tmHeight) / 2;
    DrawTextW(dc, buffer, -1, &place, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (bDrawFocus && (pItem->itemState & ODS_FOCUS) && GetFocus() == list) {
    RECT focus = row;
    DrawFocusRect(dc, &focus);
  }
}

void DrawMediaTypeListIcon(HWND hDlg, const DRAWITEMSTRUCT* pItem, int nColumn, LONG lWarning, int nListId) {
  HWND list = ListOf(hDlg, nListId);
  int x = pItem->rcItem.left;
  int image = -1;
  if (nColumn == 2) {
    x += static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0) +
                          SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0));
    LPARAM tray = GetMediaTypeListItemParam(hDlg, static_cast<int>(pItem->itemID), 0, nListId);
    const DEVOPTION* dev = DevOptionOf(hDlg);
    if (dev && tray >= 0 && tray < DEVOPTION_TRAY_COUNT)
      image = dev->Tray[tray].nPaperDir == 1 ? kIconPortrait : kIconLandscape;
  } else if (nColumn == 0) {
    if (lWarning) image = kIconWarning;
  }
  if (image < 0) return;
  auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
  if (images) ImageList_Draw(images, image, pItem->hDC, x, pItem->rcItem.top, ILD_TRANSPARENT);
}

BOOL IsMediaTypeAttrUsed(LPCSTR pszKey) {
  if (!pszKey) return FALSE;
  auto is = [pszKey](const char* key) { return std::strcmp(pszKey, key) == 0; };
  if (is("MediaTypeList_Size") || is("MediaTypeList_Orient")) return FALSE;
  const bool weight = is("MediaTypeList_Weight"), colour = is("MediaTypeList_Color"),
             hole = is("MediaTypeList_Hole");
  if ((weight && Switch(&CMNDCDATA::MediaWeight) == 0) || (colour && Switch(&CMNDCDATA::MediaColor) == 0) ||
      (hole && Switch(&CMNDCDATA::MediaPrePunched) == 0))
    return FALSE;
  switch (DlgMediaType()) {
    case 1:
      return TRUE;
    case 2:
      return !weight;
    case 3:
      return !weight && !colour && !hole;
    default:
      return FALSE;
  }
}
