// The controls My Tab re-creates from the other document pages: the groups and their pages, the
// annotated copies of the pages' templates, the two-column layout, and the passing of messages to
// the owning pages' procedures.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "modeldata/capability.h"
#include "pages/mytabcatalog.h"
#include "pages/mytabpage.h"
#include "pages/mytabstore.h"
#include "pages/pageadapters.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

constexpr LONG kMaxHostedPages = 7;
constexpr LONG kColumnLeft[2] = {17, 149};
constexpr LONG kColumnRight[2] = {132, 264};
constexpr LONG kColumnTop = 1;
constexpr LONG kGroupGap = 4;
constexpr LONG kGuideHeight = 68;

struct Offset {
  LONG id, dx, dy;
};
Offset g_GroupOffsets[] = {{1036, 12, 0}, {1014, 46, 5}, {1018, 46, 5}, {1298, 0, 5}, {2213, 0, 5},
                           {1009, 0, 5},  {1167, 0, 5},  {1310, 0, 5},  {1168, 0, 5}, {2256, 0, 5},
                           {2257, 0, 5},  {2258, 0, 5},  {2259, 0, 5},  {1295, -1, 0}, {1834, -1, 0},
                           {2355, -1, 0}, {0, 0, 0}};
const LONG kFirstInColumnHeads[] = {1298, 2213, 1310, 1009, 1167, 1168, 2256, 2257, 2258, 2259};
const Offset kControlOffsets[] = {{2264, 5, 1}, {2262, 5, 1}, {2501, 5, 1}, {2528, 5, 1},
                                  {2596, 5, 1}, {3298, 5, 1}, {2354, 0, 5}, {0, 0, 0}};
const DWORD kChildHelp[] = {1135, DWORD(-1), 812, DWORD(-1), 815, 202, 816, 202, 813, 202, 814, 203};

DocPageRow g_DocPages[] = {{100, "Prc_DocPaper1Proc", nullptr},       {101, "Prc_DocPaper2Proc", nullptr},
                           {110, "Prc_DocFinishingProc_T2", nullptr}, {112, "Prc_DocCoverPageProc", nullptr},
                           {190, "Prc_DocWOProc", nullptr},           {105, "Prc_DocQualityProc", nullptr},
                           {187, "Prc_DocOtherProc", nullptr}};

MyTabHostRecord* Record(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* pArea = pPage ? GetSheetWorkArea(pPage) : nullptr;
  return pArea ? pArea->pMyTabHost : nullptr;
}

const Offset& FindOffset(const Offset* pTable, LONG id) {
  while (pTable->id && pTable->id != id) ++pTable;
  return *pTable;
}

bool IsFirstInColumnHead(LONG id) {
  for (LONG h : kFirstInColumnHeads)
    if (h == id) return true;
  return false;
}

// Skips a sz_Or_Ord field.
const WORD* SkipField(const WORD* p) {
  if (*p == 0xFFFF) return p + 2;
  while (*p) ++p;
  return p + 1;
}

const WORD* AlignDword(const WORD* p, const BYTE* base) {
  const size_t off = reinterpret_cast<const BYTE*>(p) - base;
  return reinterpret_cast<const WORD*>(base + ((off + 3) & ~size_t(3)));
}

WORD ClassCode(const WORD* pClass) {
  if (pClass[0] == 0xFFFF) return pClass[1] >= 0x80 && pClass[1] <= 0x85 ? pClass[1] : 0;
  static const struct {
    const char16_t* name;
    WORD code;
  } kNames[] = {{u"Button", 0x80},          {u"Edit", 0x81},
                {u"Static", 0x82},          {u"ListBox", 0x83},
                {u"ScrollBar", 0x84},       {u"ComboBox", 0x85},
                {u"msctls_updown32", 144},  {u"msctls_trackbar32", 145},
                {u"msctls_progress32", 146}, {u"msctls_statusbar32", 147},
                {u"msctls_hotkey32", 148}};
  for (const auto& n : kNames)
    if (!lstrcmpiW(reinterpret_cast<LPCWSTR>(pClass), n.name)) return n.code;
  return 0;
}

LPCWSTR ClassName(WORD code) {
  switch (code) {
    case 0x80: return u"Button";
    case 0x81: return u"Edit";
    case 0x82: return u"Static";
    case 0x83: return u"ListBox";
    case 0x84: return u"ScrollBar";
    case 0x85: return u"ComboBox";
    case 144: return u"msctls_updown32";
    case 145: return u"msctls_trackbar32";
    case 146: return u"msctls_progress32";
    default: return nullptr;
  }
}

HGLOBAL* TemplateSlots(void* pCopies) {
  return reinterpret_cast<HGLOBAL*>(static_cast<BYTE*>(pCopies) + 8);
}

// The index of a group's head in a catalogue and its page id; -1 when the group is not there.
LONG FindGroup(const LONG* cat, LONG lGroupId, LONG* pPage) {
  LONG i = 0;
  while (i < MYTAB_CATALOG_SIZE && cat[i]) {
    const LONG page = cat[i++];
    while (i < MYTAB_CATALOG_SIZE && cat[i] && cat[i] != MYTAB_PAGE_END) {
      if (cat[i] == lGroupId) {
        if (pPage) *pPage = page;
        return i;
      }
      while (i < MYTAB_CATALOG_SIZE && cat[i] != MYTAB_GROUP_END) ++i;
      ++i;
    }
    if (i < MYTAB_CATALOG_SIZE && cat[i] == MYTAB_PAGE_END) ++i;
  }
  return -1;
}

}  // namespace

DocPageRow* FindDocPageRow(LONG lPageId) {
  for (DocPageRow& row : g_DocPages) {
    if (row.lPageId != lPageId) continue;
    if (!row.pfnProc && GetModuleInst())
      row.pfnProc = reinterpret_cast<DLGPROC>(GetProcAddress(GetModuleInst(), row.pszProcName));
    return &row;
  }
  return nullptr;
}

void LookupHelpId(DWORD* pPair, const DWORD* const* ppTables, LONG lControlId) {
  if (!pPair) return;
  pPair[0] = DWORD(lControlId);
  pPair[1] = DWORD(-1);
  for (; ppTables && *ppTables; ++ppTables)
    for (const DWORD* p = *ppTables; p[0]; p += 2)
      if (p[0] == DWORD(lControlId)) {
        pPair[1] = p[1];
        return;
      }
}

void BuildHostedControls(HWND hChild, LPPROPSHEETPAGEW pPage) {
  MyTabHostRecord* pRecord = Record(pPage);
  if (!pRecord || !pRecord->pCatalogue || !pRecord->pArrangement) return;
  const LONG* cat = pRecord->pCatalogue;
  const LONG* arr = pRecord->pArrangement;
  LONG pageIds[kMaxHostedPages] = {};
  LONG pages = 0, controls = 0;
  for (LONG a = 0; arr[a]; ++a) {
    if (arr[a] == -1) continue;
    LONG page = 0;
    const LONG i = FindGroup(cat, arr[a], &page);
    if (i < 0) continue;
    for (LONG k = i; k < MYTAB_CATALOG_SIZE && cat[k] != MYTAB_GROUP_END; ++k) ++controls;
    bool listed = false;
    for (LONG p = 0; p < pages; ++p) listed |= pageIds[p] == page;
    if (!listed && pages < kMaxHostedPages) pageIds[pages++] = page;
  }
  if (pRecord->pHostedPages) {
    DocPageRow** rows = static_cast<DocPageRow**>(pRecord->pHostedPages);
    LONG n = 0;
    for (LONG p = 0; p < pages; ++p)
      if (DocPageRow* row = FindDocPageRow(pageIds[p])) rows[n++] = row;
    pages = n;
    for (LONG p = 0; p < pages; ++p) pageIds[p] = rows[p]->lPageId;
  }
  HostedControlTable* pTable = pRecord->pControlTable;
  if (pTable && pRecord->lControlCount < controls) {
    LocalFree(pTable);
    pTable = nullptr;
  }
  if (!pTable) pTable = static_cast<HostedControlTable*>(LocalAlloc(LPTR, controls * 16 + 24));
  else std::memset(pTable, 0, controls * 16 + 24);
  pRecord->pControlTable = pTable;
  if (!pTable) return;
  pRecord->lControlCount = controls;
  pRecord->lPageCount = pages;
  LONG at = 0;
  for (LONG a = 0; arr[a]; ++a) {
    if (arr[a] == -1) continue;
    const LONG i = FindGroup(cat, arr[a], nullptr);
    for (LONG k = i; i >= 0 && k < MYTAB_CATALOG_SIZE && cat[k] != MYTAB_GROUP_END && at < controls; ++k)
      pTable->Entries[at++].lControlId = cat[k];
  }
  pTable->lCount = at;
  if (pRecord->pTemplateCopies) {
    std::memcpy(pRecord->pTemplateCopies, &pages, sizeof pages);
    HINSTANCE hDlgRes = GetDlgResInst();
    for (LONG p = 0; p < pages; ++p) {
      HRSRC res = hDlgRes ? FindResourceW(hDlgRes, MAKEINTRESOURCEW(pageIds[p]), RT_DIALOG) : nullptr;
      HGLOBAL hRes = res ? LoadResource(hDlgRes, res) : nullptr;
      const void* pRes = hRes ? LockResource(hRes) : nullptr;
      const DWORD size = res ? SizeofResource(hDlgRes, res) : 0;
      if (!pRes || !size) continue;
      HGLOBAL hCopy = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size);
      if (!hCopy) continue;
      std::memcpy(GlobalLock(hCopy), pRes, size);
      TemplateSlots(pRecord->pTemplateCopies)[p] = hCopy;
    }
  }
  AnnotateHostedTemplates(pRecord, pRecord->pTemplateCopies, pTable);
  CreateHostedControls(hChild, pPage, pTable);
}

void AnnotateHostedTemplates(MyTabHostRecord* pRecord, void* pTemplateCopies, HostedControlTable* pTable) {
  if (!pRecord || !pTemplateCopies || !pTable) return;
  LONG count = 0;
  std::memcpy(&count, pTemplateCopies, sizeof count);
  for (LONG p = 0; p < count && p < kMaxHostedPages; ++p) {
    HGLOBAL h = TemplateSlots(pTemplateCopies)[p];
    if (!h) continue;
    BYTE* base = static_cast<BYTE*>(GlobalLock(h));
    const DLGTEMPLATE* pDlg = reinterpret_cast<const DLGTEMPLATE*>(base);
    const WORD* w = reinterpret_cast<const WORD*>(base + 18);
    w = SkipField(w);  // menu
    w = SkipField(w);  // class
    w = SkipField(w);  // title
    if (pDlg->style & DS_SETFONT) {
      ++w;
      while (*w) ++w;
      ++w;
    }
    for (WORD item = 0; item < pDlg->cdit; ++item) {
      w = AlignDword(w, base);
      DLGITEMTEMPLATE* pItem = reinterpret_cast<DLGITEMTEMPLATE*>(const_cast<WORD*>(w));
      WORD* pClass = reinterpret_cast<WORD*>(reinterpret_cast<BYTE*>(pItem) + 18);
      const WORD* next = SkipField(pClass);
      next = SkipField(next);  // title
      const WORD extra = *next;
      next = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(next + 1) + extra);
      const WORD code = ClassCode(pClass);
      WORD bits = 0;
      for (LONG a = 0; pRecord->pArrangement && pRecord->pArrangement[a]; ++a) {
        if (pRecord->pArrangement[a] == -1) bits = 2;
        else if (pRecord->pArrangement[a] == LONG(pItem->id)) {
          bits |= 1;
          break;
        }
        if (!pRecord->pArrangement[a + 1]) bits = 2;  // not in the arrangement at all
      }
      // The class field now holds the code and the placement bits (both words are inside the field).
      pClass[0] = code;
      pClass[1] = bits;
      for (LONG e = 0; e < pTable->lCount; ++e)
        if (pTable->Entries[e].lControlId == LONG(pItem->id) && !pTable->Entries[e].pItem) pTable->Entries[e].pItem = pItem;
      w = next;
    }
  }
}

void CreateHostedControls(HWND hChild, LPPROPSHEETPAGEW pPage, HostedControlTable* pTable) {
  MyTabHostRecord* pRecord = Record(pPage);
  SheetWorkArea* pArea = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!pRecord || !pArea || !pTable) return;
  const LONG n = pRecord->lControlCount;
  pRecord->phControlWindows = static_cast<HWND*>(LocalAlloc(LPTR, (n + 1) * sizeof(HWND)));
  pRecord->ppfnSavedProcs = static_cast<WNDPROC*>(LocalAlloc(LPTR, (n + 1) * sizeof(WNDPROC)));
  if (!pRecord->phControlWindows || !pRecord->ppfnSavedProcs) return;

  // The guide.
  BYTE access[MYTAB_ACCESS_KIND_SIZE] = {};
  GetMyTabAccessKind(pPage, access, sizeof access);
  bool hideGuide = !pRecord->pAccessKind || access[0] != 1 || access[1] != 1;
  const DEVOPTION* pOption = GetSheetDevOption(pPage);
  if (pOption && pOption->bMyTabShare) hideGuide = true;
  if (pArea->MyTabEditForbidden == 1) hideGuide = true;
  if (!hideGuide) {
    DWORD info = 0;
    ReadUserMyTabInfo(pPage, &info, sizeof info);
    hideGuide = info != 0;
  }
  LONG bottom[2] = {kColumnTop, kColumnTop};
  LONG guide = 0;
  if (hideGuide) {
    for (int id : {812, 815, 816, 813, 814}) {
      ShowDlgItem(hChild, id, FALSE);
      EnableDlgItem(hChild, id, FALSE);
    }
    SetRectEmpty(&pArea->rcMyTabGuide);
  } else {
    guide = kGuideHeight;
    bottom[0] = bottom[1] = kColumnTop + kGuideHeight;
    WCHAR hint[351] = {};
    GetHintText(20, hint, 351);
    SetDlgItemTextW(hChild, 816, hint);
    if (HWND hFrame = GetDlgItem(hChild, 812)) {
      GetWindowRect(hFrame, &pArea->rcMyTabGuide);
      MapWindowPoints(nullptr, hChild, reinterpret_cast<POINT*>(&pArea->rcMyTabGuide), 2);
      ShowWindow(hFrame, SW_HIDE);
    }
  }
  const LONG firstTop[2] = {bottom[0] + kGroupGap, bottom[1] + kGroupGap};

  // The help-id list: the child's own pairs, then one per created control, ended by zeros.
  DWORD* pHelp = static_cast<DWORD*>(LocalAlloc(LPTR, (n + 6 + 1) * 2 * sizeof(DWORD)));
  LONG helpAt = 0;
  if (pHelp) {
    std::memcpy(pHelp, kChildHelp, sizeof kChildHelp);
    helpAt = 6;
  }
  pArea->pMyTabHelpIds = pHelp;
  // The document pages' help tables in their table order; the first that has a control wins.
  const DWORD* helpTables[8] = {};
  LONG nTables = 0;
  for (LONG i = 0; DocPageIds[i]; ++i)
    if (const DWORD* pTable = GetDocPageHelpIds(DocPageIds[i])) helpTables[nTables++] = pTable;

  LONG column = 0, groupTop = 0, originX = 0, originY = 0, collapse = 0;
  Offset group = {0, 0, 0};
  for (LONG e = 0; e < pTable->lCount && e < n; ++e) {
    DLGITEMTEMPLATE* pItem = pTable->Entries[e].pItem;
    if (!pItem) continue;
    WORD* pClass = reinterpret_cast<WORD*>(reinterpret_cast<BYTE*>(pItem) + 18);
    const WORD code = pClass[0];
    const WORD bits = pClass[1];
    LPCWSTR className = ClassName(code);
    if (!className) continue;
    const LONG id = pItem->id;
    if (bits & 1) {
      bottom[column] -= collapse;
      collapse = 0;
      column = (bits & 2) ? 1 : 0;
      groupTop = bottom[column] + kGroupGap;
      originX = pItem->x;
      originY = pItem->y;
      Offset& row = const_cast<Offset&>(FindOffset(g_GroupOffsets, id));
      if (row.dx == -1) {
        const Offset& own = FindOffset(kControlOffsets, id);
        row.dx = kColumnRight[column] - kColumnLeft[column] - pItem->cx - own.dx;
      }
      group = row;
      if (IsFirstInColumnHead(id) && groupTop != firstTop[column]) group = {0, 0, 0};
    }
    const Offset& own = FindOffset(kControlOffsets, id);
    const LONG relX = (bits & 1) ? 0 : pItem->x - originX;
    const LONG relY = (bits & 1) ? 0 : pItem->y - originY;
    RECT rc;
    rc.left = kColumnLeft[column] + group.dx + own.dx + relX;
    rc.top = groupTop + group.dy + own.dy + relY;
    rc.right = rc.left + pItem->cx;
    rc.bottom = rc.top + pItem->cy;
    const LONG height = code == 0x85 ? rc.top + ((id == 1053 || (pItem->style & CBS_OWNERDRAWVARIABLE)) ? 27 : 16)
                                     : rc.bottom;
    if (!IsControlAvailable(pPage, id) && height > bottom[column]) collapse += height - bottom[column];
    if ((id == 1833 && IsControlAvailable(pPage, 1833) && g_pCmnDevCap && g_pCmnDevCap->byDevInfo_dmColor == 3) ||
        id == 3107)
      collapse = 0;
    if (height > bottom[column]) bottom[column] = height;
    if (rc.right > kColumnRight[column]) rc.right = kColumnRight[column];
    rc.top -= collapse;
    rc.bottom -= collapse;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    MapDialogRect(hChild, &rc);
    DWORD style = pItem->style;
    DWORD exStyle = pItem->dwExtendedStyle;
    if (code == 0x81 || code == 0x83) {
      style &= ~WS_BORDER;
      exStyle |= WS_EX_CLIENTEDGE;
    }
    style &= ~WS_GROUP;
    OEMDEV* pDev = GetSheetOemDev(pPage);
    OEMDEV* pSaved = pDev ? static_cast<OEMDEV*>(LocalAlloc(LPTR, sizeof(OEMDEV))) : nullptr;
    if (pSaved) std::memcpy(pSaved, pDev, sizeof(OEMDEV));
    HWND hCtl = CreateWindowExW(exStyle, className, u"", style | WS_CHILD | WS_VISIBLE, rc.left, rc.top,
                                rc.right - rc.left, rc.bottom - rc.top, hChild,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetDlgResInst(), pPage);
    if (pSaved) {
      std::memcpy(pDev, pSaved, sizeof(OEMDEV));
      LocalFree(pSaved);
    }
    pRecord->phControlWindows[e] = hCtl;
    if (!hCtl) continue;
    SendMessageW(hCtl, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    if (pHelp) {
      LookupHelpId(pHelp + helpAt * 2, helpTables, id);
      ++helpAt;
    }
    pItem->x = short(rc.left);
    pItem->y = short(rc.top);
    pItem->cx = short(rc.right - rc.left);
    pItem->cy = short(rc.bottom - rc.top);
    pRecord->ppfnSavedProcs[e] = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hCtl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MyTabHostedControlProc)));
  }
  bottom[column] -= collapse;
  pRecord->lContentHeight = bottom[0] > bottom[1] ? bottom[0] : bottom[1];
  if (HWND hSep = GetDlgItem(hChild, 1135)) {
    RECT rc = {139, guide + 4, 140, guide + 4 + pRecord->lContentHeight - guide};
    MapDialogRect(hChild, &rc);
    MoveWindow(hSep, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    // Without a hosted group there are no columns to part: a line one unit high would show as a dot.
    ShowWindow(hSep, pRecord->lContentHeight > kColumnTop + guide ? SW_SHOWNA : SW_HIDE);
  }
  pRecord->lContentHeight += 4;
  HWND hPage = GetParent(hChild);
  if (HWND hAfter = hPage ? GetDlgItem(hPage, 1069) : nullptr)
    SetWindowPos(hChild, hAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

INT_PTR DispatchToHostedPages(HWND hChild, UINT uMsg, WPARAM wParam, LPARAM lParam, LPPROPSHEETPAGEW pPage) {
  if (!pPage) pPage = GetDlgSheetPage(hChild);
  MyTabHostRecord* pRecord = Record(pPage);
  if (!pRecord || !pRecord->pHostedPages) return 0;
  auto swap = [pRecord]() {
    if (!pRecord->phControlWindows || !pRecord->ppfnSavedProcs) return;
    for (LONG i = 0; i < pRecord->lControlCount; ++i) {
      if (!pRecord->phControlWindows[i] || !pRecord->ppfnSavedProcs[i]) continue;
      pRecord->ppfnSavedProcs[i] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
          pRecord->phControlWindows[i], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pRecord->ppfnSavedProcs[i])));
    }
  };
  swap();
  DocPageRow** rows = static_cast<DocPageRow**>(pRecord->pHostedPages);
  INT_PTR last = 0;
  DWORD collected = 0;
  for (LONG p = 0; p < pRecord->lPageCount && p < kMaxHostedPages; ++p) {
    DocPageRow* row = rows[p];
    if (!row || !row->pfnProc) continue;
    pRecord->dwPageResult = 0;
    last = row->pfnProc(hChild, uMsg, wParam, lParam);
    if (!last) continue;
    if (uMsg == WM_COMMAND && LOWORD(wParam) != 1032) break;
    if (uMsg == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == UINT(PSN_KILLACTIVE)) break;
    collected |= pRecord->dwPageResult;
  }
  pRecord->dwPageResult = collected;
  swap();
  return last;
}
