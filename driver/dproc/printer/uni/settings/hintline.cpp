// The hint line, the information icons and the tooltips of the pages.
#include "settings/hintline.h"

#include <commctrl.h>

#include <cstring>
#include <initializer_list>
#include <utility>

#include "messagetables.h"
#include "msgformat.h"
#include "modeldata/capability.h"
#include "settings/pagehints.h"
#include "settings/ruleenv.h"
#include "colour/profilecheck.h"
#include "framework/controlwrappers.h"
#include "easyset/easyseteditem.h"
#include "overlay/formvalidators.h"
#include "pages/mytabhost.h"
#include "settings/sheetpaperlists.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

// The layout block of a hint row: measured flag, icon place, text place.
struct HintLayout {
  LONG bMeasured;
  RECT rcIcon;
  RECT rcText;
};
static_assert(sizeof(HintLayout) == PAGE_HINT_LAYOUT_BYTES);

PageHintEntry* FindHintRow(LONG lDialogId) {
  for (PageHintEntry* e = PageHintTable; e->dwDialogId; ++e)
    if (LOWORD(e->dwDialogId) == LOWORD(static_cast<DWORD>(lDialogId))) return e;
  return nullptr;
}

// Every backslash-n pair becomes CR LF (the text keeps its length).
void NewlineToCrLf(LPWSTR p) {
  for (; p && *p; ++p)
    if (p[0] == u'\\' && p[1] == u'n') {
      p[0] = u'\r';
      p[1] = u'\n';
      ++p;
    }
}

void MoveToRect(HWND hCtl, const RECT& rc) {
  MoveWindow(hCtl, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

void MoveToNothing(HWND hCtl) {
  MoveWindow(hCtl, 0, 0, 0, 0, TRUE);
}

// Mask with SRCAND, then the image with SRCINVERT, at (x, y) over w x h pixels.
void BlitPair(HDC hdc, HBITMAP hImage, HBITMAP hMask, int x, int y, int w, int h) {
  HDC mem = CreateCompatibleDC(hdc);
  if (!mem) return;
  HGDIOBJ old = SelectObject(mem, hMask);
  BitBlt(hdc, x, y, w, h, mem, 0, 0, SRCAND);
  SelectObject(mem, hImage);
  BitBlt(hdc, x, y, w, h, mem, 0, 0, SRCINVERT);
  SelectObject(mem, old);
  DeleteDC(mem);
}

// The controls of the icon rows whose tooltip windows were made here, for the detach.
void DestroyAllInfoIconTips() {
  for (InfoIconEntry* p = InfoIconTable; p->lControlId; ++p) {
    if (p->hTipWnd && IsWindow(p->hTipWnd)) DestroyWindow(p->hTipWnd);
    p->hTipWnd = nullptr;
  }
}

void RegisterTool(HWND hTipWnd, HWND hWnd, UINT_PTR uId, const RECT& rc, LPWSTR pszText) {
  ReplaceNewlineEscape(pszText);
  TTTOOLINFOW info = {};
  info.cbSize = sizeof info;
  info.uFlags = TTF_SUBCLASS;
  info.hwnd = hWnd;
  info.uId = uId;
  info.rect = rc;
  info.hinst = GetImgResInstance();
  info.lpszText = pszText;
  // A tool registered before for the same window and id gives way to the new text.
  SendMessageW(hTipWnd, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  SendMessageW(hTipWnd, TTM_SETMAXTIPWIDTH, 0, 1024);
  SendMessageW(hTipWnd, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  SendMessageW(hTipWnd, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
  SendMessageW(hTipWnd, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);
}

// The page's Easy Set / User Setting / profile and form checks read the text of an edit field.
DWORD ReadControlText(HWND hPage, LONG lId, LPWSTR pszOut, DWORD cchOut) {
  if (!cchOut) return 0;
  pszOut[0] = 0;
  HWND h = GetDlgItem(hPage, lId);
  if (!h) return 0;
  return static_cast<DWORD>(GetWindowTextW(h, pszOut, static_cast<int>(cchOut)));
}

void AppendEntry(const WCHAR* pTable, LONG n, LPWSTR pszBuffer) {
  AppendHintLine(pszBuffer, PAGE_HINT_LENGTH, GetMessageEntry(pTable, n));
}

}  // namespace

LONG MapHintPageId(LONG lPageId) {
  switch (lPageId) {
    case 2286:
    case 2287: return 126;
    case 2225: return 115;
    case 2516:
    case 2517: return g_pCmnDevCap && g_pCmnDevCap->PrinterOverlay_MgrType == 2 ? 194 : 127;
    default: return lPageId;
  }
}

LONG SelectHintText(HWND hPage, LPPROPSHEETPAGEW pPage, LONG lPageId, LPWSTR pszBuffer) {
  if (!pszBuffer) return 0;
  HGLOBAL hTable = GetHintStrTable();
  const WCHAR* t = hTable ? static_cast<const WCHAR*>(GlobalLock(hTable)) : nullptr;
  if (!t) return 0;
  const OEMDEV* o = pPage ? GetSheetOemDev(pPage) : nullptr;
  LONG n = 0;  // the entry to append, 0 for none
  switch (lPageId) {
    case 101:
      if (o && o->nDuplex == 3) n = 75;
      break;
    case 102:
    case 156:
    case 177:
    case 207:
      if (HasMessageEntry(t, 304)) n = 304;
      break;
    case 104:
      if (o && o->DateTimePageNo.bNumberingPRN) n = 322;
      break;
    case 112:
      if (o && o->bNup && (o->bFrontCover || o->bBackCover)) n = 130;
      break;
    case 115: {
      const SheetPaperLists* p = pPage ? GetSheetPaperLists(pPage) : nullptr;
      if (p && p->CustomPaperBuf.nCount >= 1) {
        WCHAR szName[36] = {};
        const LONG len = static_cast<LONG>(ReadControlText(hPage, 1553, szName, 36));
        if (len == 0 || IsAllSpaces(szName, len)) n = 291;
      }
      break;
    }
    case 2225: {
      const SheetPaperLists* p = pPage ? GetSheetPaperLists(pPage) : nullptr;
      if (p && p->CustomPaperBuf.nCount < 10) n = 290;
      break;
    }
    case 131: {
      // Why the User Setting dialog is open: a secure output method, another output method, or
      // its own button.
      const SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
      const DWORD opener = w ? w->dwUserSettingOpener : 0;
      n = opener & SHEET_USER_SETTING_FROM_SECURE_OUTPUT ? 51 : opener & SHEET_USER_SETTING_FROM_OTHER_OUTPUT ? 12 : 50;
      break;
    }
    case 2287: {
      const SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
      const bool none = !w || (w->anPrinterProfileCount[0] == 0 && w->anPrinterProfileCount[1] == 0 &&
                               w->anPrinterProfileCount[2] == 0);
      n = none ? 261 : 262;
      break;
    }
    case 151:
      if (HasMessageEntry(t, 306)) n = 306;
      break;
    case 221:
      if (HasMessageEntry(t, 307)) n = 307;
      break;
    case 2516: {
      HWND hList = GetDlgItem(hPage, 1563);
      n = hList && SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0) > 0 ? 201 : 200;
      break;
    }
    case 2286:
    case 2517: {
      const LONG lNameId = lPageId == 2286 ? 1543 : 1572;
      const LONG lSwitch = !g_pCmnDevCap ? 0
                           : lPageId == 2286 ? g_pCmnDevCap->ColorProfile_FileName
                                             : g_pCmnDevCap->PrinterOverlay_FileName;
      WCHAR szName[260] = {};
      if (ReadControlText(hPage, lNameId, szName, 260) == 0)
        n = 202;
      else if (lSwitch == 2 && !IsValid83FileName(szName))
        n = 203;
      else if (!(lPageId == 2286 ? IsUniqueProfileEntry(hPage) : IsUniqueOvlFormEntry(hPage)))
        n = 204;
      break;
    }
    case 168: {
      // The Easy Set editing dialog: who may change the selected set, and its name.
      HWND hList = GetDlgItem(hPage, IDC_EASYSET_EDIT_LIST);
      const EasySetEntry* e = hList ? EasySetEditItemSet(hPage, SendMessageW(hList, LB_GETCURSEL, 0, 0)) : nullptr;
      if (!e) break;
      WCHAR szPrinter[MAX_PATH] = {};
      const bool admin = pPage && GetPrinterNameOf(GetSheetPrinter(pPage), szPrinter, MAX_PATH) &&
                         HasPrinterAdminAccess(szPrinter);
      WCHAR szName[32] = {};
      const bool named = ReadControlText(hPage, 1901, szName, 32) != 0;
      const bool editable = g_pCmnDevCap && g_pCmnDevCap->Dlg_EasySet == 2 && named;
      LONG first = 0;
      if (admin && e->header.protect)
        first = 33;
      else if (!admin && (e->header.protect || e->kind == EASYSET_KIND_SHARED))
        first = 34;
      else if (editable)
        first = 36;
      if (first) AppendEntry(t, first, pszBuffer);
      if (!named) AppendEntry(t, 35, pszBuffer);
      GlobalUnlock(hTable);
      return first || !named ? 1 : 0;
    }
    default: break;
  }
  if (n) AppendEntry(t, n, pszBuffer);
  GlobalUnlock(hTable);
  return n ? 1 : 0;
}

LONG BuildHintTexts(HWND hPage, LPPROPSHEETPAGEW pPage, LONG lPageId, LONG bBusyCheck) {
  // While My Tab hosts the pages' controls, or hosts this page, the hint line waits for it.
  if (bBusyCheck) {
    const MyTabHostRecord* pHost = GetMyTabHostRecord(hPage, pPage);
    if (pHost && (pHost->dwTag || pHost->hChildWindow == hPage)) return 0;
  }
  HGLOBAL hTable = GetHintStrTable();
  const WCHAR* t = hTable ? static_cast<const WCHAR*>(GlobalLock(hTable)) : nullptr;
  WCHAR* pszText = static_cast<WCHAR*>(LocalAlloc(LPTR, HINT_TEXT_LENGTH * sizeof(WCHAR)));
  if (!pszText) {
    if (t) GlobalUnlock(hTable);
    return 0;
  }
  const LONG bOwn = SelectHintText(hPage, pPage, lPageId, pszText);
  const LONG lMapped = MapHintPageId(lPageId);
  PageHintEntry* row = FindHintRow(lMapped);
  if (row && row->dwActive) {
    const LONG* pList = row->hHintList ? static_cast<const LONG*>(GlobalLock(row->hHintList)) : nullptr;
    for (DWORD i = 0; pList && i < row->dwCount && i < PAGE_HINT_LIST_BYTES / sizeof(LONG); ++i) {
      if (pList[i] == 0) break;
      AppendHintLine(pszText, HINT_TEXT_LENGTH, GetMessageEntry(t, pList[i]));
    }
    if (pList) GlobalUnlock(row->hHintList);
    ShowHintArea(hPage, pPage, lPageId);
    SetHintText(hPage, HINT_TEXT_ID, pszText, 4096);
  } else if (bOwn) {
    ShowHintArea(hPage, pPage, lPageId);
    SetHintText(hPage, HINT_TEXT_ID, pszText, 4096);
  } else {
    HideHintArea(hPage, pPage, lPageId);
  }
  LocalFree(pszText);
  if (t) return GlobalUnlock(hTable);
  return 0;
}

void SetHintText(HWND hPage, LONG lControlId, LPCWSTR pszText, DWORD cbBuffer) {
  const DWORD cch = cbBuffer / sizeof(WCHAR);
  if (!cch) return;
  WCHAR* p = static_cast<WCHAR*>(LocalAlloc(LPTR, cch * sizeof(WCHAR)));
  if (!p) return;
  if (pszText) lstrcpynW(p, pszText, static_cast<int>(cch));
  NewlineToCrLf(p);
  SetDlgItemTextW(hPage, lControlId, p);
  LocalFree(p);
}

namespace {

// Dialogs whose hint line carries only hints of their own have no row in the rules' table; they keep
// their hint layout here, so that an empty hint hides the line instead of leaving the last text standing.
struct OwnHintLayout {
  LONG lDialogId;
  HintLayout layout;
};
OwnHintLayout g_ownLayouts[] = {{126, {}}, {194, {}}};

HintLayout* OwnLayout(LONG lMappedId) {
  for (OwnHintLayout& own : g_ownLayouts)
    if (own.lDialogId == lMappedId) return &own.layout;
  return nullptr;
}

HintLayout* LockLayout(LONG lPageId, PageHintEntry** ppRow) {
  const LONG lMapped = MapHintPageId(lPageId);
  PageHintEntry* row = FindHintRow(lMapped);
  *ppRow = row;
  if (!row) return OwnLayout(lMapped);
  if (!row->hLayout) return nullptr;
  return static_cast<HintLayout*>(GlobalLock(row->hLayout));
}

void UnlockLayout(PageHintEntry* row) {
  if (row && row->hLayout) GlobalUnlock(row->hLayout);
}

void MeasureHintArea(HWND hPage, HintLayout* l) {
  if (l->bMeasured) return;
  GetDlgItemClientRect(hPage, HINT_TEXT_ID, &l->rcText);
  GetDlgItemClientRect(hPage, HINT_ICON_ID, &l->rcIcon);
  // The icon's place grows about its centre to hold the whole bitmap.
  LONG w = 32, h = 32;
  if (HBITMAP bm = LoadBitmapW(GetImgResInstance(), MAKEINTRESOURCEW(HINT_IMAGE_ID))) {
    BITMAP info = {};
    if (GetObjectW(bm, sizeof info, &info)) {
      w = info.bmWidth;
      h = info.bmHeight;
    }
    DeleteObject(bm);
  }
  RECT& r = l->rcIcon;
  if (r.right - r.left < w) {
    const LONG cx = (r.left + r.right) / 2;
    r.left = cx - w / 2;
    r.right = r.left + w;
  }
  if (r.bottom - r.top < h) {
    const LONG cy = (r.top + r.bottom) / 2;
    r.top = cy - h / 2;
    r.bottom = r.top + h;
  }
  l->bMeasured = 1;
}

void PlaceHintArea(HWND hPage, LONG lPageId, BOOL bShow) {
  PageHintEntry* row = nullptr;
  HintLayout* l = LockLayout(lPageId, &row);
  if (!l) return;
  MeasureHintArea(hPage, l);
  const RECT rcText = l->rcText, rcIcon = l->rcIcon;
  UnlockLayout(row);
  for (const auto& [id, rc] : {std::pair<LONG, RECT>{HINT_TEXT_ID, rcText}, {HINT_ICON_ID, rcIcon}}) {
    HWND h = GetDlgItem(hPage, id);
    if (!h) continue;
    if (bShow)
      MoveToRect(h, rc);
    else
      MoveToNothing(h);
  }
}

}  // namespace

void ShowHintArea(HWND hPage, LPPROPSHEETPAGEW, LONG lPageId) {
  PlaceHintArea(hPage, lPageId, TRUE);
}

void HideHintArea(HWND hPage, LPPROPSHEETPAGEW, LONG lPageId) {
  PlaceHintArea(hPage, lPageId, FALSE);
}

void DrawInfoIcon(HWND, const DRAWITEMSTRUCT* pItem) {
  if (!pItem || !pItem->hDC) return;
  HINSTANCE hImg = GetImgResInstance();
  HBITMAP hImage = LoadBitmapW(hImg, MAKEINTRESOURCEW(HINT_IMAGE_ID));
  HBITMAP hMask = LoadBitmapW(hImg, MAKEINTRESOURCEW(HINT_MASK_ID));
  if (hImage && hMask) {
    BITMAP info = {};
    GetObjectW(hImage, sizeof info, &info);
    const RECT& r = pItem->rcItem;
    const int x = r.left + (r.right - r.left) / 2 - info.bmWidth / 2;
    const int y = r.top + (r.bottom - r.top) / 2 - info.bmHeight / 2;
    BlitPair(pItem->hDC, hImage, hMask, x, y, info.bmWidth, info.bmHeight);
  }
  if (hImage) DeleteObject(hImage);
  if (hMask) DeleteObject(hMask);
}

void StoreStopIconRect(HWND hPage, InfoIconEntry* pTable) {
  for (InfoIconEntry* p = pTable; p && p->lControlId; ++p) {
    RECT rc;
    if (GetDlgItemClientRect(hPage, p->lControlId, &rc)) p->rcPlace = rc;
  }
}

HWND CreateTooltipWindow(HWND hParent) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  return CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, hParent, nullptr, GetImgResInstance(), nullptr);
}

void CreateInfoIconTips(HWND hPage) {
  SetInfoIconTipDestroyer(DestroyAllInfoIconTips);
  for (InfoIconEntry* p = InfoIconTable; p->lControlId; ++p) {
    HWND hIcon = GetDlgItem(hPage, p->lControlId);
    if (!hIcon) continue;
    if (p->hTipWnd && IsWindow(p->hTipWnd)) DestroyWindow(p->hTipWnd);
    p->hTipWnd = CreateTooltipWindow(hIcon);
  }
}

HWND RecreateInfoIconTip(HWND hPage, LONG lControlId, InfoIconEntry* pTable) {
  for (InfoIconEntry* p = pTable; p && p->lControlId; ++p) {
    if (p->lControlId != lControlId) continue;
    HWND hIcon = GetDlgItem(hPage, lControlId);
    if (!hIcon) return nullptr;
    SetInfoIconTipDestroyer(DestroyAllInfoIconTips);
    if (p->hTipWnd && IsWindow(p->hTipWnd)) DestroyWindow(p->hTipWnd);
    p->hTipWnd = CreateTooltipWindow(hIcon);
    return p->hTipWnd;
  }
  return nullptr;
}

void DrawStopInfoIcon(HWND, const DRAWITEMSTRUCT& item, const InfoIconEntry& row) {
  // The control paints itself: its own device context, the picture at its top-left corner over
  // its client area, the mask cutting the picture's outline out of what lies below.
  HWND hCtl = item.hwndItem;
  if (!hCtl) return;
  HINSTANCE hImg = GetImgResInstance();
  HBITMAP hImage = LoadBitmapW(hImg, MAKEINTRESOURCEW(row.wImageId));
  HBITMAP hMask = LoadBitmapW(hImg, MAKEINTRESOURCEW(row.wMaskId));
  if (hImage && hMask) {
    RECT rc = {};
    GetClientRect(hCtl, &rc);
    if (HDC hdc = GetDC(hCtl)) {
      BlitPair(hdc, hImage, hMask, 0, 0, rc.right - rc.left, rc.bottom - rc.top);
      ReleaseDC(hCtl, hdc);
    }
  }
  if (hImage) DeleteObject(hImage);
  if (hMask) DeleteObject(hMask);
}

LONG ReqDrawStopInfoIcon(HWND hPage, LONG lControlId, DRAWITEMSTRUCT* pItem, InfoIconEntry* pTable) {
  if (!pTable) return 0;
  DRAWITEMSTRUCT own = {};
  if (!pItem) {
    own.CtlType = ODT_STATIC;
    own.CtlID = static_cast<UINT>(lControlId);
    own.hwndItem = GetDlgItem(hPage, lControlId);
    if (own.hwndItem) GetClientRect(own.hwndItem, &own.rcItem);
    pItem = &own;
  }
  LONG lRows = 0;
  for (InfoIconEntry* p = pTable; p->lControlId; ++p, ++lRows) {
    if (p->lControlId != lControlId) continue;
    HWND hIcon = GetDlgItem(hPage, lControlId);
    if (!hIcon) continue;
    if (p->bOn) {
      LONG alPlace[4];
      if (GetMyTabControlRect(hPage, lControlId, alPlace))
        MoveWindow(hIcon, alPlace[0], alPlace[1], alPlace[2], alPlace[3], TRUE);
      else
        MoveToRect(hIcon, p->rcPlace);
      EnableWindowItem(hIcon, TRUE);
      DRAWITEMSTRUCT item = *pItem;
      item.hwndItem = hIcon;
      DrawStopInfoIcon(hPage, item, *p);
    } else {
      MoveToNothing(hIcon);
      EnableWindow(hIcon, FALSE);
    }
  }
  return lRows;
}

void DrawStopInfoIconItem(HWND hPage, DRAWITEMSTRUCT* pItem) {
  if (pItem) ReqDrawStopInfoIcon(hPage, static_cast<LONG>(pItem->CtlID), pItem, InfoIconTable);
}

void DrawIconControl(HWND hPage, LONG lControlId, DRAWITEMSTRUCT* pItem, const RECT* pRect, BOOL bShow,
                     WORD wImageId, WORD wMaskId) {
  HWND hCtl = GetDlgItem(hPage, lControlId);
  if (!hCtl) return;
  if (!bShow || !pRect) {
    MoveToNothing(hCtl);
    EnableWindow(hCtl, FALSE);
    return;
  }
  MoveToRect(hCtl, *pRect);
  EnableWindowItem(hCtl, TRUE);
  DRAWITEMSTRUCT item = pItem ? *pItem : DRAWITEMSTRUCT{};
  item.hwndItem = hCtl;
  InfoIconEntry row = {};
  row.wImageId = wImageId;
  row.wMaskId = wMaskId;
  DrawStopInfoIcon(hPage, item, row);
}

void SetInfoIconToolTip(HWND hPage, HWND hTipWnd, LPWSTR pszText, InfoIconEntry* pTable, LONG lRow) {
  if (!hTipWnd || !pTable || lRow < 0) return;
  HWND hIcon = GetDlgItem(hPage, pTable[lRow].lControlId);
  if (!hIcon) return;
  RECT rc = {};
  GetClientRect(hIcon, &rc);
  RegisterTool(hTipWnd, hIcon, 0, rc, pszText);
}

void SetRectToolTip(HWND hPage, HWND hTipWnd, LPWSTR pszText, const RECT* pRect) {
  if (!hTipWnd || !pRect) return;
  RegisterTool(hTipWnd, hPage, 0, *pRect, pszText);
}

void SetControlToolTip(HWND hTool, HWND hTipWnd, LONG lEntry) {
  if (!hTipWnd || !hTool || lEntry == -1) return;
  HGLOBAL hTable = GetToolChipStrTable();
  WCHAR* t = hTable ? static_cast<WCHAR*>(GlobalLock(hTable)) : nullptr;
  if (!t) return;
  if (lEntry >= 0 && lEntry < MESSAGE_TABLE_ENTRIES) {
    RECT rc = {};
    GetClientRect(hTool, &rc);
    RegisterTool(hTipWnd, hTool, 0, rc, const_cast<WCHAR*>(GetMessageEntry(t, lEntry)));
  }
  GlobalUnlock(hTable);
}

UINT_PTR PreviewTipToolId(const RECT* pPageRect) {
  return (static_cast<UINT_PTR>(1123) << 32) | (static_cast<UINT_PTR>(static_cast<WORD>(pPageRect->top)) << 16) |
         static_cast<WORD>(pPageRect->left);
}

void SetPreviewTips(HWND hPage, HWND hTipWnd, const RECT* pRect, const LONG* plEntries, LONG lCount) {
  if (!hTipWnd || !pRect || lCount <= 0 || !plEntries) return;
  RECT rcSummary = {};
  GetDlgItemClientRect(hPage, 1123, &rcSummary);
  RECT rc = *pRect;
  OffsetRect(&rc, rcSummary.left, rcSummary.top);
  DWORD cch = static_cast<DWORD>(lCount) * MESSAGE_ENTRY_LENGTH;
  for (LONG i = 0; i < lCount; ++i)
    if (plEntries[i] == 151 || plEntries[i] == 152) cch += 32;
  WCHAR* pszText = static_cast<WCHAR*>(LocalAlloc(LPTR, cch * sizeof(WCHAR)));
  if (!pszText) return;
  HGLOBAL hTable = GetViewTipsStrTable();
  const WCHAR* t = hTable ? static_cast<const WCHAR*>(GlobalLock(hTable)) : nullptr;
  LPPROPSHEETPAGEW pPage = GetDlgSheetPage(hPage);
  const OEMDEV* o = pPage ? GetSheetOemDev(pPage) : nullptr;
  for (LONG i = 0; i < lCount; ++i) {
    const LONG n = plEntries[i];
    if (n == 151 || n == 152) {
      WCHAR szTitle[33] = {};
      if (o) std::memcpy(szTitle, o->WmkInfo.szWmkTitle, sizeof o->WmkInfo.szWmkTitle);
      WCHAR szLine[MESSAGE_ENTRY_LENGTH + 33] = {};
      const FormatArg title = {FORMAT_ARG_STRING, 0, szTitle};
      FormatModelText(szLine, MESSAGE_ENTRY_LENGTH + 33, GetMessageEntry(t, n), &title, 1);
      AppendHintLine(pszText, cch, szLine);
    } else {
      AppendHintLine(pszText, cch, GetMessageEntry(t, n));
    }
  }
  if (t) GlobalUnlock(hTable);
  // One tool per cell of the summary, so that the cells keep their own tips and drawing the summary
  // again replaces them.
  RegisterTool(hTipWnd, hPage, PreviewTipToolId(&rc), rc, pszText);
  LocalFree(pszText);
}

LONG IsInfoIconOff(HWND, LONG lControlId) {
  for (const InfoIconEntry* p = InfoIconTable; p->lControlId; ++p)
    if (p->lControlId == lControlId) return p->bOn ? 0 : 1;
  return 1;
}

BOOL GetDlgItemClientRect(HWND hWnd, LONG lControlId, RECT* pRect) {
  HWND h = GetDlgItem(hWnd, lControlId);
  if (!h || !pRect) return FALSE;
  GetWindowRect(h, pRect);
  RectScreenToClient(hWnd, pRect);
  return TRUE;
}

void RectClientToScreen(HWND hWnd, RECT* pRect) {
  if (!pRect) return;
  POINT a = {pRect->left, pRect->top}, b = {pRect->right, pRect->bottom};
  ClientToScreen(hWnd, &a);
  ClientToScreen(hWnd, &b);
  *pRect = {a.x, a.y, b.x, b.y};
}

void RectScreenToClient(HWND hWnd, RECT* pRect) {
  if (!pRect) return;
  POINT a = {pRect->left, pRect->top}, b = {pRect->right, pRect->bottom};
  ScreenToClient(hWnd, &a);
  ScreenToClient(hWnd, &b);
  *pRect = {a.x, a.y, b.x, b.y};
}

LONG IsAllSpaces(LPCWSTR pszText, LONG lCount) {
  if (!pszText || lCount <= 0) return 0;
  for (LONG i = 0; i < lCount; ++i)
    if (pszText[i] != u' ') return 0;
  return 1;
}
