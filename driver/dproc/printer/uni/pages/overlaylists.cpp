// The lists of the Overlay page: the watermark order list, the overlay form list, the overlay
// source combo and the summary that stands in for the form list; their fills, selections, commits
// and owner-drawn items.
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/overlayfolder.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "modeldata/optiontables.h"
#include "overlay/devoverlay.h"
#include "overlay/deviceformlist.h"
#include "overlay/formlist.h"
#include "overlay/wmstore.h"
#include "pages/overlaypage.h"
#include "pages/pageadapters.h"
#include "pages/pagerefresh.h"
#include "settings/builtinrules.h"
#include "settings/engine.h"
#include "settings/ruleenv.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

constexpr int kWatermarkIconsId = 482;  // shared (cell 0) and personal (cell 1)
constexpr int kWatermarkMasksId = 483;
constexpr LONG kIconSize = 16;
constexpr size_t kHostSummaryChars = 2047;
constexpr size_t kDeviceSummaryChars = 259;

OEMDEV* Oem(LPPROPSHEETPAGEW pPage) {
  return pPage ? GetSheetOemDev(pPage) : nullptr;
}
SheetWorkArea* Work(LPPROPSHEETPAGEW pPage) {
  return pPage ? GetSheetWorkArea(pPage) : nullptr;
}

void Report(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SendPageChanged(hDlg, pPage);
  MarkEasySetModified(hDlg, Oem(pPage));
}

// The text of a display key of a section, or the fallback.
void SectionText(LPCSTR pszSection, LPCSTR pszKey, LPCWSTR pszFallback, LPWSTR pszOut, size_t cchOut) {
  if (const DispStringRow* pRows = FindDialogDispStringsBySection(pszSection)) {
    for (const DispStringRow* p = pRows + 1; p->alControlIds[0] || p->szKey[0]; ++p) {
      if (std::strncmp(p->szKey, pszKey, sizeof p->szKey) != 0 || !p->szText[0]) continue;
      lstrcpynW(pszOut, p->szText, static_cast<int>(cchOut));
      pszOut[cchOut - 1] = 0;
      return;
    }
  }
  lstrcpynW(pszOut, pszFallback, static_cast<int>(cchOut));
  pszOut[cchOut - 1] = 0;
}

// The name of a form file: its file name and extension, " (form name)" when it has one.
void FormRowText(const FormListEntry* pEntry, LPCWSTR pszLead, LPWSTR pszOut, size_t cchOut) {
  LPCWSTR pszFile = pEntry->pszPath;
  for (LPCWSTR p = pEntry->pszPath; *p; ++p)
    if (*p == u'\\' || *p == u'/' || *p == u':') pszFile = p + 1;
  WCHAR szForm[64] = {};
  if (pEntry->Header.szFormName[0]) {
    MultiByteToWideChar(CP_ACP, 0, pEntry->Header.szFormName, -1, szForm, 64);
  } else {
    std::memcpy(szForm, pEntry->Header.wszFormName, sizeof szForm);
  }
  szForm[63] = 0;
  if (szForm[0])
    FormatText(pszOut, cchOut, u"%s%s (%s)", pszLead, pszFile, szForm);
  else
    FormatText(pszOut, cchOut, u"%s%s", pszLead, pszFile);
}

LONG ListCount(HWND hDlg, int nId) {
  return static_cast<LONG>(SendDlgItemMessageW(hDlg, nId, LB_GETCOUNT, 0, 0));
}

LONG_PTR ListData(HWND hDlg, int nId, LONG lRow) {
  const LRESULT data = SendDlgItemMessageW(hDlg, nId, LB_GETITEMDATA, static_cast<WPARAM>(lRow), 0);
  return data == LB_ERR ? 0 : data;
}

// A bitmap of the image module through its mask, one 16 x 16 cell of the strip (cells top down).
void DrawStripCell(HDC hdc, LONG x, LONG y, LONG lCell) {
  HINSTANCE hImg = GetImgResInstance();
  HBITMAP hImage = LoadBitmapW(hImg, MAKEINTRESOURCEW(kWatermarkIconsId));
  HBITMAP hMask = LoadBitmapW(hImg, MAKEINTRESOURCEW(kWatermarkMasksId));
  if (hImage && hMask) {
    HDC hMem = CreateCompatibleDC(hdc);
    HGDIOBJ hOld = SelectObject(hMem, hMask);
    BitBlt(hdc, x, y, kIconSize, kIconSize, hMem, 0, lCell * kIconSize, SRCAND);
    SelectObject(hMem, hImage);
    BitBlt(hdc, x, y, kIconSize, kIconSize, hMem, 0, lCell * kIconSize, SRCINVERT);
    SelectObject(hMem, hOld);
    DeleteDC(hMem);
  }
  if (hImage) DeleteObject(hImage);
  if (hMask) DeleteObject(hMask);
}

// A list item: background, an optional icon cell, the row's text.
void DrawListRow(HWND hDlg, int nId, const DRAWITEMSTRUCT* pItem, LONG lIconCell) {
  if (pItem->itemAction == ODA_FOCUS) {
    DrawItemFocus(pItem, 0);
    return;
  }
  if (!(pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  DrawItemBackground(pItem, 0);
  if (pItem->itemID == static_cast<UINT>(-1)) return;
  const int nColor = (pItem->itemState & ODS_DISABLED)   ? COLOR_GRAYTEXT
                     : (pItem->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT
                                                         : COLOR_WINDOWTEXT;
  const COLORREF crOld = SetTextColor(pItem->hDC, GetSysColor(nColor));
  const int nOldMode = SetBkMode(pItem->hDC, TRANSPARENT);
  HFONT hFont = reinterpret_cast<HFONT>(SendDlgItemMessageW(hDlg, nId, WM_GETFONT, 0, 0));
  HGDIOBJ hOldFont = hFont ? SelectObject(pItem->hDC, hFont) : nullptr;
  const LONG lHalf = LOWORD(GetDialogBaseUnits()) / 2;
  RECT rcText = pItem->rcItem;
  rcText.left += lHalf;
  if (lIconCell >= 0) {
    const LONG y = pItem->rcItem.top + (pItem->rcItem.bottom - pItem->rcItem.top - kIconSize) / 2;
    DrawStripCell(pItem->hDC, rcText.left, y, lIconCell);
    rcText.left += kIconSize + lHalf;
  }
  WCHAR szText[600] = {};
  const LRESULT len = SendDlgItemMessageW(hDlg, nId, LB_GETTEXTLEN, pItem->itemID, 0);
  if (len >= 0 && len < 600)
    SendDlgItemMessageW(hDlg, nId, LB_GETTEXT, pItem->itemID, reinterpret_cast<LPARAM>(szText));
  DrawTextW(pItem->hDC, szText, -1, &rcText, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
  if (hOldFont) SelectObject(pItem->hDC, hOldFont);
  SetBkMode(pItem->hDC, nOldMode);
  SetTextColor(pItem->hDC, crOld);
}

const WatermarkOrderEntry* OrderEntries(LPPROPSHEETPAGEW pPage, DWORD* pCount) {
  SheetWorkArea* w = Work(pPage);
  *pCount = w && w->pWatermarkOrder ? w->nWatermarkOrder : 0;
  return w ? static_cast<const WatermarkOrderEntry*>(w->pWatermarkOrder) : nullptr;
}

}  // namespace

// --- Shared helpers ---

LONG OverlayKind() {
  return g_pCmnDevCap ? g_pCmnDevCap->Overlay_DlgType : OVERLAY_KIND_SOFT;
}
BOOL HasOverlaySharedFeature() {
  return g_pCmnDevCap && g_pCmnDevCap->Overlay_Shared == 1;
}
BOOL IsHostFormOverlayModel() {
  const LONG kind = OverlayKind();
  return kind == OVERLAY_KIND_SOFT || kind == OVERLAY_KIND_SOFT_AND_PRINTER;
}

BOOL IsSharedFolderOn(LPPROPSHEETPAGEW pPage) {
  const DEVOPTION* pOpt = pPage ? GetSheetDevOption(pPage) : nullptr;
  if (!pOpt || !IsOverlaySharedFolderEnabled(pOpt)) return FALSE;
  SHORT on = 0;
  std::memcpy(&on, &pOpt->nOverlayShared, sizeof on);
  return on == 1;
}

FormListEntry* FormAtPosition(FormList* pList, LONG lPosition) {
  if (!pList || lPosition < 0) return nullptr;
  if (HasOverlaySharedFeature()) {
    FormListEntry* e = GetSharedFormListHead(pList);
    LONG n = lPosition;
    while (e && n > 0) {
      e = e->pNext;
      --n;
    }
    if (e) return e;
    for (e = GetFormListHead(pList); e && n > 0; e = e->pNext) --n;
    return e ? e : GetSharedFormListHead(pList);
  }
  FormListEntry* e = GetFormListHead(pList);
  FormListEntry* last = e;
  for (LONG n = lPosition; e && n > 0; --n) {
    e = e->pNext;
    if (e) last = e;
  }
  return e ? e : last;
}

// --- Watermark list ---

void FillWatermarkOrderList(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (!HasDlgItem(hDlg, OC_WATERMARK_LIST)) return;
  HWND hList = GetDlgItem(hDlg, OC_WATERMARK_LIST);
  SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
  SendMessageW(hList, LB_RESETCONTENT, 0, 0);
  DWORD n = 0;
  const WatermarkOrderEntry* pOrder = OrderEntries(pPage, &n);
  for (DWORD i = 0; pOrder && i < n; ++i) {
    WCHAR szName[33] = {};
    std::memcpy(szName, pOrder[i].szName, sizeof pOrder[i].szName);
    const LRESULT row = SendMessageW(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szName));
    if (row >= 0) SendMessageW(hList, LB_SETITEMDATA, row, reinterpret_cast<LPARAM>(&pOrder[i]));
  }
  SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hList, nullptr, TRUE);
}

BOOL GetListedWatermark(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lRow, WatermarkRecord* pOut) {
  if (!pOut || !HasDlgItem(hDlg, OC_WATERMARK_LIST)) return FALSE;
  if (lRow < 0 || lRow >= ListCount(hDlg, OC_WATERMARK_LIST)) return FALSE;
  const auto* pEntry = reinterpret_cast<const WatermarkOrderEntry*>(ListData(hDlg, OC_WATERMARK_LIST, lRow));
  SheetWorkArea* w = Work(pPage);
  if (!pEntry || !w) return FALSE;
  LONG bPublic = 0;
  std::memcpy(&bPublic, &pEntry->bPublic, sizeof bPublic);
  const DWORD n = bPublic ? w->nSharedWatermarks : w->nPersonalWatermarks;
  const auto* pList =
      static_cast<const WatermarkRecord*>(bPublic ? w->pSharedWatermarks : w->pPersonalWatermarks);
  for (DWORD i = 0; pList && i < n; ++i) {
    if (!IsSameWatermark(pEntry, &pList[i])) continue;
    std::memcpy(pOut, &pList[i], sizeof *pOut);
    return TRUE;
  }
  return FALSE;
}

BOOL CommitWatermarkListSelection(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = Oem(pPage);
  if (!pOem) return FALSE;
  if (!HasDlgItem(hDlg, OC_WATERMARK_LIST)) return TRUE;
  const LRESULT sel = SendDlgItemMessageW(hDlg, OC_WATERMARK_LIST, LB_GETCURSEL, 0, 0);
  if (sel == LB_ERR) return FALSE;
  WatermarkRecord rec;
  if (!GetListedWatermark(hDlg, pPage, static_cast<LONG>(sel), &rec)) return FALSE;
  std::memcpy(&pOem->WmkInfo, &rec, sizeof rec);
  const WORD pos = static_cast<WORD>(sel);
  std::memcpy(&pOem->wWmkListPos, &pos, sizeof pos);
  return TRUE;
}

void SyncWatermarkListSelection(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = Oem(pPage);
  if (!pOem || !HasDlgItem(hDlg, OC_WATERMARK_LIST)) return;
  WORD pos = 0;
  std::memcpy(&pos, &pOem->wWmkListPos, sizeof pos);
  if (pos != 0 && pos >= ListCount(hDlg, OC_WATERMARK_LIST)) {
    pos = 0;
    std::memcpy(&pOem->wWmkListPos, &pos, sizeof pos);
    Report(hDlg, pPage);
  }
  // The list shows the position; the details are taken only while the watermark is on (switching
  // it on commits the selection).
  WatermarkRecord rec;
  if (pOem->bWmk && GetListedWatermark(hDlg, pPage, pos, &rec) &&
      (std::memcmp(rec.szWmkTitle, pOem->WmkInfo.szWmkTitle, sizeof rec.szWmkTitle) != 0 ||
       std::memcmp(rec.szWmkStr, pOem->WmkInfo.szWmkStr, sizeof rec.szWmkStr) != 0)) {
    std::memcpy(&pOem->WmkInfo, &rec, sizeof rec);
    Report(hDlg, pPage);
  }
  UpdateOverlayPageControls(hDlg, pPage);
  SendDlgItemMessageW(hDlg, OC_WATERMARK_LIST, LB_SETCURSEL,
                      pos < ListCount(hDlg, OC_WATERMARK_LIST) ? pos : -1, 0);
}

// --- Overlay form list ---

void FillOverlayFormList(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = Oem(pPage);
  SheetWorkArea* w = Work(pPage);
  if (!pOem || !w || !HasDlgItem(hDlg, OC_FORM_LIST)) return;
  HWND hList = GetDlgItem(hDlg, OC_FORM_LIST);
  const LONG kind = OverlayKind();
  for (;;) {
    // 1. The selected forms by path (models with the shared folder feature).
    WCHAR szFirst[520] = {}, szSecond[520] = {};
    if (HasOverlaySharedFeature()) {
      auto pathOf = [&](const void* pEntry, LONG lRow, LPWSTR pszOut) {
        const FormListEntry* e = static_cast<const FormListEntry*>(pEntry);
        if (!e) {
          const LONG_PTR data = lRow >= 0 ? ListData(hDlg, OC_FORM_LIST, lRow) : 0;
          if (data && data != -1) e = reinterpret_cast<const FormListEntry*>(data);
        }
        if (e) lstrcpynW(pszOut, e->pszPath, 520);
      };
      void* pFirst = nullptr;
      void* pSecond = nullptr;
      std::memcpy(&pFirst, &w->pSelectedOverlayForm, sizeof pFirst);
      std::memcpy(&pSecond, &w->pSecondPageOverlayForm, sizeof pSecond);
      pathOf(pFirst, pOem->nFormListPos, szFirst);
      if (pOem->bEnable2p) pathOf(pSecond, pOem->nFormListPos2p, szSecond);
    }
    // 2. Empty the list.
    SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hList, LB_RESETCONTENT, 0, 0);
    BOOL bRefill = FALSE;
    if (IsHostFormOverlayModel()) {
      const BOOL bTwoPage =
          pOem->bEnable2p &&
          (kind == OVERLAY_KIND_SOFT ? pOem->bOverlay != 0
                                     : (pOem->nOverlay_Switch_op == OVERLAY_SOURCE_HOST_PRINT ||
                                        kind != OVERLAY_KIND_SOFT_AND_PRINTER));
      if (bTwoPage) {
        const struct {
          LPCSTR pszKey;
          LPCWSTR pszFallback;
          SHORT nPos;
        } parts[] = {{"OvlInfo_FirstPage", u"FirstPage", pOem->nFormListPos},
                     {"OvlInfo_OtherPages", u"OtherPages", pOem->nFormListPos2p}};
        for (const auto& part : parts) {
          WCHAR szHeader[96];
          SectionText("Dlg_OverlayInfo", part.pszKey, part.pszFallback, szHeader, 96);
          SendMessageW(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szHeader));
          if (part.nPos == -1) {
            pOem->bEnable2p = 0;
            bRefill = TRUE;
            break;
          }
          if (FormListEntry* e = FormAtPosition(w->pFormList, part.nPos)) {
            WCHAR szRow[600];
            FormRowText(e, u" ", szRow, 600);
            const LRESULT row = SendMessageW(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szRow));
            if (row >= 0) SendMessageW(hList, LB_SETITEMDATA, row, reinterpret_cast<LPARAM>(e));
          }
        }
      } else {
        auto addRows = [&](FormListEntry* e) {
          for (; e; e = e->pNext) {
            WCHAR szRow[600];
            FormRowText(e, u"", szRow, 600);
            const LRESULT row = SendMessageW(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szRow));
            if (row >= 0) SendMessageW(hList, LB_SETITEMDATA, row, reinterpret_cast<LPARAM>(e));
          }
        };
        if (IsSharedFolderOn(pPage) && w->pFormList) {
          DEVOPTION* pOpt = GetSheetDevOption(pPage);
          ProbeOverlaySharedFolder(pOpt);
          if (IsOverlaySharedFolderPresent(pOpt)) addRows(GetSharedFormListHead(w->pFormList));
          SaveFormList(w->pFormList);
        }
        if (w->pFormList) addRows(GetFormListHead(w->pFormList));
      }
    } else if (w->pDeviceFormList) {
      // 4. The forms registered on the printer.
      for (DeviceFormEntry* e = GetDeviceFormListHead(w->pDeviceFormList); e; e = e->pNext) {
        WCHAR szName[64] = {}, szForm[64] = {}, szPlace[96] = {}, szRow[300] = {};
        MultiByteToWideChar(CP_ACP, 0, e->szName, -1, szName, 64);
        MultiByteToWideChar(CP_ACP, 0, e->szFormName, -1, szForm, 64);
        GetOvlLocationName(e->lLocation, szPlace, 96);
        if (szForm[0])
          FormatText(szRow, 300, u"%s (%s) %s", szName, szForm, szPlace);
        else
          FormatText(szRow, 300, u"%s %s", szName, szPlace);
        const LRESULT row = SendMessageW(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szRow));
        if (row >= 0) SendMessageW(hList, LB_SETITEMDATA, row, reinterpret_cast<LPARAM>(e));
      }
    }
    if (bRefill) {
      SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
      continue;
    }
    // 5. Creating a form in the shared folder is offered only while the folder takes files.
    const DEVOPTION* pOpt = GetSheetDevOption(pPage);
    SHORT on = 0;
    if (pOpt) std::memcpy(&on, &pOpt->nOverlayShared, sizeof on);
    SetOptionDisabled(u"Overlay_Switch", "Ovl_Host_CreateShare",
                      on == 0 || !pOpt || !IsOverlaySharedFolderWritable(pOpt));
    // 6. The selection follows the forms by path.
    if (HasOverlaySharedFeature() &&
        (!pOem->bEnable2p ||
         (kind == OVERLAY_KIND_SOFT_AND_PRINTER && pOem->nOverlay_Switch_op != OVERLAY_SOURCE_HOST_PRINT))) {
      const LONG n = ListCount(hDlg, OC_FORM_LIST);
      BOOL bFirst = FALSE, bSecond = FALSE;
      for (LONG i = 0; i < n; ++i) {
        const LONG_PTR data = ListData(hDlg, OC_FORM_LIST, i);
        if (!data || data == -1) continue;
        LPCWSTR pszPath = reinterpret_cast<const FormListEntry*>(data)->pszPath;
        if (!bFirst && szFirst[0] && !lstrcmpW(pszPath, szFirst)) {
          pOem->nFormListPos = static_cast<SHORT>(i);
          SendMessageW(hList, LB_SETCURSEL, i, 0);
          bFirst = TRUE;
        }
        if (!bSecond && szSecond[0] && !lstrcmpW(pszPath, szSecond)) {
          pOem->nFormListPos2p = static_cast<SHORT>(i);
          bSecond = TRUE;
        }
      }
    }
    SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hList, nullptr, TRUE);
    return;
  }
}

void SelectOverlayFormListRow(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = Oem(pPage);
  if (!pOem || !HasDlgItem(hDlg, OC_FORM_LIST)) return;
  if (pOem->bEnable2p && pOem->nOverlay_Switch_op == OVERLAY_SOURCE_HOST_PRINT) {
    SendDlgItemMessageW(hDlg, OC_FORM_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return;
  }
  const LONG n = ListCount(hDlg, OC_FORM_LIST);
  if (pOem->nFormListPos >= n) {
    pOem->nFormListPos = n > 0 ? 0 : -1;
    Report(hDlg, pPage);
    UpdateOverlayPageControls(hDlg, pPage);
    InvalidatePage(hDlg);
  }
  SendDlgItemMessageW(hDlg, OC_FORM_LIST, LB_SETCURSEL, static_cast<WPARAM>(pOem->nFormListPos), 0);
}

BOOL CommitOverlayFormListSelection(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = Oem(pPage);
  if (!pOem) return FALSE;
  if (!HasDlgItem(hDlg, OC_FORM_LIST)) return TRUE;
  const LRESULT sel = SendDlgItemMessageW(hDlg, OC_FORM_LIST, LB_GETCURSEL, 0, 0);
  if (sel == LB_ERR) return FALSE;
  pOem->nFormListPos = static_cast<SHORT>(sel);
  if (IsHostFormOverlayModel()) return TRUE;
  const LONG_PTR data = ListData(hDlg, OC_FORM_LIST, static_cast<LONG>(sel));
  if (data && data != -1) {
    const auto* e = reinterpret_cast<const DeviceFormEntry*>(data);
    WCHAR szName[41] = {};
    MultiByteToWideChar(CP_ACP, 0, e->szName, -1, szName, 41);
    szName[40] = 0;
    std::memcpy(pOem->szOvlFname_PS, szName, sizeof pOem->szOvlFname_PS);
    const LONG loc = e->lLocation;
    std::memcpy(&pOem->dwOvlSrcType, &loc, sizeof loc);
  } else {
    std::memset(pOem->szOvlFname_PS, 0, sizeof pOem->szOvlFname_PS);
    if (const OEMDEV* pDefault = LoadSheetDefaultOemDev(pPage))
      std::memcpy(&pOem->dwOvlSrcType, &pDefault->dwOvlSrcType, sizeof pOem->dwOvlSrcType);
  }
  return TRUE;
}

// --- Overlay source combo ---

void FillOverlaySourceCombo(HWND hDlg, LPPROPSHEETPAGEW) {
  if (OverlayKind() != OVERLAY_KIND_SOFT_AND_PRINTER || !HasDlgItem(hDlg, OC_SOURCE)) return;
  HWND hCombo = GetDlgItem(hDlg, OC_SOURCE);
  SendMessageW(hCombo, WM_SETREDRAW, FALSE, 0);
  SendMessageW(hCombo, CB_RESETCONTENT, 0, 0);
  const BuiltInOptionTable* table = FindBuiltInOptionTable("Overlay_Switch");
  for (DWORD i = 0; table && table->pRows && i < table->dwCapacity && i < 5; ++i) {
    const OptionEntry* row = OptionTableRow(table, i);
    if (!row || !row->szKeyword[0]) break;
    if (!std::strcmp(row->szKeyword, "Ovl_Host_CreateShare") && !HasOverlaySharedFeature()) continue;
    WCHAR szName[OPTION_NAME_SIZE] = {};
    std::memcpy(szName, row->szName, sizeof row->szName);
    const LRESULT item = SendMessageW(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szName));
    if (item >= 0) SendMessageW(hCombo, CB_SETITEMDATA, item, reinterpret_cast<LPARAM>(row));
  }
  SendMessageW(hCombo, WM_SETREDRAW, TRUE, 0);
}

void SelectOverlaySourceCombo(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = Oem(pPage);
  if (!pOem || OverlayKind() != OVERLAY_KIND_SOFT_AND_PRINTER || !HasDlgItem(hDlg, OC_SOURCE)) return;
  const LONG n = static_cast<LONG>(SendDlgItemMessageW(hDlg, OC_SOURCE, CB_GETCOUNT, 0, 0));
  for (LONG i = 0; i < n; ++i) {
    const LRESULT data = SendDlgItemMessageW(hDlg, OC_SOURCE, CB_GETITEMDATA, i, 0);
    if (data == CB_ERR || !data) continue;
    if (reinterpret_cast<const OptionEntry*>(data)->nValue == pOem->nOverlay_Switch_op) {
      SendDlgItemMessageW(hDlg, OC_SOURCE, CB_SETCURSEL, i, 0);
      return;
    }
  }
  SendDlgItemMessageW(hDlg, OC_SOURCE, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

BOOL CommitOverlaySourceCombo(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = Oem(pPage);
  if (!pOem) return FALSE;
  if (!HasDlgItem(hDlg, OC_SOURCE)) return TRUE;
  const LRESULT sel = SendDlgItemMessageW(hDlg, OC_SOURCE, CB_GETCURSEL, 0, 0);
  if (sel == CB_ERR) return FALSE;
  const LRESULT data = SendDlgItemMessageW(hDlg, OC_SOURCE, CB_GETITEMDATA, sel, 0);
  if (data == CB_ERR || !data) return FALSE;
  pOem->nOverlay_Switch_op = static_cast<BYTE>(reinterpret_cast<const OptionEntry*>(data)->nValue);
  return TRUE;
}

// --- Summary ---

void UpdateOverlaySummary(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = Oem(pPage);
  SheetWorkArea* w = Work(pPage);
  if (!pOem || !w || !HasDlgItem(hDlg, OC_SUMMARY)) return;
  const LONG kind = OverlayKind();
  std::u16string text;
  if (kind == OVERLAY_KIND_SOFT_AND_PRINTER && pOem->nOverlay_Switch_op == OVERLAY_SOURCE_DEVICE_PRINT) {
    // The device overlays by side: the overlay number of a printed side, else the "off" text.
    WCHAR szFront[48], szBack[48], szOff[48];
    SectionText("Dlg_DevOverlayInfo", "DevOvlSurface", u"Front", szFront, 48);
    SectionText("Dlg_DevOverlayInfo", "DevOvlBack", u"Back", szBack, 48);
    SectionText("Dlg_DevOverlayInfo", "DevOvl_OFF", u"OFF", szOff, 48);
    // The name of a device overlay number (1 to 100) of the sheet's table, at most 47 units; a
    // number outside the table shows as off.
    auto slotName = [&](BYTE nNumber, LPWSTR pszOut) {
      lstrcpynW(pszOut, szOff, 48);
      const DeviceOverlaySlot* pSlot =
          nNumber >= 1 && nNumber <= 100 ? GetDeviceOverlaySlot(pPage, nNumber) : nullptr;
      if (pSlot) lstrcpynW(pszOut, pSlot->szName, 48);
    };
    WCHAR szFrontName[48], szBackName[48];
    lstrcpynW(szFrontName, szOff, 48);
    lstrcpynW(szBackName, szOff, 48);
    const DEVOVLINFO& ovl = pOem->DevOvlInfo;
    if (ovl.bDevOvlSurfacePrint) slotName(ovl.DevOvlSurface.nDevOvlNo, szFrontName);
    if (ovl.bDevOvlBackPrint)
      slotName(ovl.bDevOvlSameSurface ? ovl.DevOvlSurface.nDevOvlNo : ovl.DevOvlBack.nDevOvlNo, szBackName);
    WCHAR szLine[kDeviceSummaryChars + 1];
    FormatText(szLine, kDeviceSummaryChars + 1, u"%s\r\n  %s\r\n%s\r\n  %s", szFront, szFrontName, szBack,
               szBackName);
    text = szLine;
  } else if ((pOem->bEnable2p && kind == OVERLAY_KIND_SOFT) ||
             (pOem->bEnable2p && kind == OVERLAY_KIND_SOFT_AND_PRINTER &&
              pOem->nOverlay_Switch_op == OVERLAY_SOURCE_HOST_PRINT)) {
    const struct {
      LPCSTR pszKey;
      LPCWSTR pszFallback;
      SHORT nPos;
    } parts[] = {{"OvlInfo_FirstPage", u"FirstPage", pOem->nFormListPos},
                 {"OvlInfo_OtherPages", u"OtherPages", pOem->nFormListPos2p}};
    for (const auto& part : parts) {
      WCHAR szHeader[96];
      SectionText("Dlg_OverlayInfo", part.pszKey, part.pszFallback, szHeader, 96);
      text += szHeader;
      text += u"\r\n";
      if (part.nPos == -1) {
        text += u"\r\n";
      } else if (FormListEntry* e = FormAtPosition(w->pFormList, part.nPos)) {
        WCHAR szRow[600];
        FormRowText(e, u"  ", szRow, 600);
        text += szRow;
        text += u"\r\n";
      }
    }
    if (text.size() > kHostSummaryChars) text.resize(kHostSummaryChars);
  }
  SetDlgItemTextW(hDlg, OC_SUMMARY, text.c_str());
}

// --- Owner-drawn items ---

void DrawWatermarkOrderItem(HWND hDlg, LPPROPSHEETPAGEW, const DRAWITEMSTRUCT* pItem) {
  LONG cell = -1;
  if (pItem->itemID != static_cast<UINT>(-1)) {
    const auto* e =
        reinterpret_cast<const WatermarkOrderEntry*>(ListData(hDlg, OC_WATERMARK_LIST, pItem->itemID));
    LONG bPublic = 0;
    if (e) std::memcpy(&bPublic, &e->bPublic, sizeof bPublic);
    cell = bPublic == 1 ? 0 : 1;
  }
  DrawListRow(hDlg, OC_WATERMARK_LIST, pItem, cell);
}

void DrawOverlayFormItem(HWND hDlg, LPPROPSHEETPAGEW pPage, const DRAWITEMSTRUCT* pItem) {
  const OEMDEV* pOem = Oem(pPage);
  LONG cell = -1;
  if (pItem->itemID != static_cast<UINT>(-1) && HasOverlaySharedFeature() && pOem &&
      !(pOem->bEnable2p && pOem->nOverlay_Switch_op == OVERLAY_SOURCE_HOST_PRINT)) {
    const LONG_PTR data = ListData(hDlg, OC_FORM_LIST, pItem->itemID);
    if (data && data != -1) cell = reinterpret_cast<const FormListEntry*>(data)->bShared == 1 ? 0 : 1;
  }
  DrawListRow(hDlg, OC_FORM_LIST, pItem, cell);
}

void DrawOverlaySourceItem(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  if (pItem->itemID == static_cast<UINT>(-1)) {
    DrawItemFocus(pItem, 0);
    return;
  }
  if (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    DrawItemBackground(pItem, 0);
    const LRESULT data = SendDlgItemMessageW(hDlg, OC_SOURCE, CB_GETITEMDATA, pItem->itemID, 0);
    if (data != CB_ERR && data) {
      WCHAR szName[OPTION_NAME_SIZE] = {};
      std::memcpy(szName, reinterpret_cast<const OptionEntry*>(data)->szName, sizeof szName - sizeof(WCHAR));
      DrawOwnerItem(pItem, OWNER_ITEM_NO_ICON_COLUMN, szName);
    }
  }
  if (pItem->itemAction == ODA_FOCUS ||
      ((pItem->itemState & ODS_FOCUS) && GetFocus() == GetDlgItem(hDlg, OC_SOURCE)))
    DrawItemFocus(pItem, 0);
}
