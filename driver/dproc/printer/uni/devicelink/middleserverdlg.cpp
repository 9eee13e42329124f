// The middle-server authentication dialog: running it, its procedure, the filling of the earlier
// answers, the states of its controls, "OK", "CANCEL" and "Verify", the checks of the entries and
// their conversion into the working record, and the layout of the run-time template.
#include "devicelink/middleserverdlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devicelink/authmessages.h"
#include "devicelink/controlinfo.h"
#include "devicelink/deviceacquireops.h"
#include "devicelink/userauthstore.h"
#include "dialogstrings.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include "modeldata/versions.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "startup.h"

namespace {

constexpr LONG kLineHeight = 13;  // H
constexpr LONG kGap = 5;          // G
constexpr LONG kWidth = 480;      // standard width of an item's controls
constexpr LONG kColumnLimit = 600;

void Wipe(void* p, size_t n) {
  volatile BYTE* b = static_cast<volatile BYTE*>(p);
  while (n--) *b++ = 0;
}

MiddleServerDialogParams* Params(HWND hDlg) {
  return reinterpret_cast<MiddleServerDialogParams*>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

const DevOptionEntry* OptionTable() {
  return static_cast<const DevOptionEntry*>(GetDevOptionTable());
}

// The two display-string tables of the dialog: its texts and the date-and-time labels.
DispStringRow* DialogTable(int nOccurrence) {
  return FindDialogDispStringsBySection("Dlg_InterimAuthenticSetting", nOccurrence);
}

// A control's text (at most 260 characters).
void ControlText(HWND hDlg, DWORD dwId, WCHAR (&szText)[261]) {
  std::memset(szText, 0, sizeof szText);
  GetDlgItemTextW(hDlg, static_cast<int>(dwId), szText, 261);
}

// A control's text in the ANSI code page (at most 260 bytes).
void ControlAnsiText(HWND hDlg, DWORD dwId, CHAR (&szText)[261]) {
  WCHAR wide[261];
  ControlText(hDlg, dwId, wide);
  std::memset(szText, 0, sizeof szText);
  WideCharToMultiByte(CP_ACP, 0, wide, -1, szText, 260, nullptr, nullptr);
  szText[260] = 0;
  Wipe(wide, sizeof wide);
}

BOOL IsChecked(HWND hDlg, int nId) {
  return SendDlgItemMessageW(hDlg, nId, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The part shown by a date-and-time format: 0 year ... 4 minute, 5 zone.
bool PartShown(const MiddleServerItemNode* p, int part) {
  return (DateFormatParts(ItemDateFormat(p)) >> part) & 1;
}

// The input mode as the states see it: 2 (hidden) also for a hidden item.
BYTE EffectiveMode(const MiddleServerItemNode* p) {
  return ItemVisibility(p) == 2 ? 2 : ItemInputMode(p);
}

BYTE CharacterClass(const MiddleServerItemNode* p) {
  return p->dwKind == 1 ? p->pKindData[257] : p->pKindData[305];
}
BYTE MinimumLength(const MiddleServerItemNode* p) {
  return p->dwKind == 1 ? p->pKindData[258] : p->pKindData[306];
}

LONG GetLongAt(const BYTE* p) {
  LONG v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The selection of a zone list as its row's value; -1 for none.
LONG SelectedZone(HWND hDlg, DWORD dwId) {
  const LRESULT i = SendDlgItemMessageW(hDlg, static_cast<int>(dwId), CB_GETCURSEL, 0, 0);
  if (i < 0) return -1;
  const LRESULT row = SendDlgItemMessageW(hDlg, static_cast<int>(dwId), CB_GETITEMDATA, i, 0);
  if (row < 0 || row >= TIME_ZONE_ROWS) return -1;
  return GetTimeZoneRows()[row].nValue;
}

// The chosen choice of a selection list: its index, or -1 for none (the blank item counts as none).
LONG SelectedChoice(HWND hDlg, const MiddleServerItemNode* p) {
  const int id = static_cast<int>(p->dwControlId);
  const LRESULT i = SendDlgItemMessageW(hDlg, id, CB_GETCURSEL, 0, 0);
  if (i < 0) return -1;
  const LRESULT data = SendDlgItemMessageW(hDlg, id, CB_GETITEMDATA, i, 0);
  if (data <= 0 || data > ItemChoiceCount(p)) return -1;
  return static_cast<LONG>(data - 1);
}

void FocusAndReport(HWND hDlg, DWORD dwId, const MiddleServerItemNode* p, BOOL bShow) {
  if (!bShow) return;
  if (HWND h = GetDlgItem(hDlg, static_cast<int>(dwId))) SetFocus(h);
  ShowEntryError(hDlg, p->pszCaption);
}

// --- Filling ---------------------------------------------------------------------------------

void FillTextEntry(HWND hDlg, const MiddleServerDialogParams* pParams, const MiddleServerItemNode* p,
                   const BYTE* pEntry, size_t cbField, size_t lengthAt, LONG lLimit) {
  const int id = static_cast<int>(p->dwControlId);
  SendDlgItemMessageW(hDlg, id, EM_LIMITTEXT, static_cast<WPARAM>(lLimit), 0);
  // A password answer is not put back into an editable, visible entry of the popup.
  const BYTE mode = ItemInputMode(p), visibility = ItemVisibility(p);
  if (pParams->bPopup && ItemEntryMode(p) == 2 && (mode == 1 || mode == 3) &&
      (visibility == 1 || visibility == 3))
    return;
  if (!pEntry) return;
  CHAR text[INTERIM_E_TEXT_SIZE + 1];
  DecryptEntryField(pParams->hPrinter, pEntry, INTERIM_E_VALUE, cbField, lengthAt, text, sizeof text);
  WCHAR wide[262];
  Utf8ToWide(text, wide, sizeof wide);
  SetDlgItemTextW(hDlg, id, wide);
  Wipe(text, sizeof text);
  Wipe(wide, sizeof wide);
}

void FillDateTime(HWND hDlg, const MiddleServerDialogParams* pParams, const MiddleServerItemNode* p,
                  const BYTE* pEntry) {
  CHAR parts[7][INTERIM_E_SHORT_SIZE + 1] = {};
  if (pEntry)
    for (int k = 0; k < 7; ++k)
      DecryptEntryField(pParams->hPrinter, pEntry, kInterimDatePart[k][0], INTERIM_E_SHORT_SIZE,
                        kInterimDatePart[k][1], parts[k], sizeof parts[k]);
  for (int k = 0; k < 5; ++k) {
    const int id = static_cast<int>(p->dwControlId) + k;
    SendDlgItemMessageW(hDlg, id, EM_LIMITTEXT, static_cast<WPARAM>(kDatePartRules[k].lMaxLength), 0);
    WCHAR wide[24];
    Utf8ToWide(parts[k], wide, sizeof wide);
    SetDlgItemTextW(hDlg, id, wide);
  }
  LONG zone = -1;
  if (pEntry && parts[5][0]) {
    const LONG hours = std::atoi(parts[5]);
    LONG minutes = std::atoi(parts[6]);
    if (parts[5][0] == '-' && hours == 0) minutes = -minutes;
    zone = hours * 65536 + static_cast<WORD>(minutes);
  }
  const int list = static_cast<int>(p->dwControlId) + 5;
  SendDlgItemMessageW(hDlg, list, CB_RESETCONTENT, 0, 0);
  const OptionEntry* rows = GetTimeZoneRows();
  LRESULT selected = -1;
  for (LONG r = 0; rows[r].szKeyword[0]; ++r) {
    const LRESULT i =
        SendDlgItemMessageW(hDlg, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(rows[r].szName));
    SendDlgItemMessageW(hDlg, list, CB_SETITEMDATA, i, r);
    if (rows[r].nValue == zone && selected < 0) selected = i;
  }
  SendDlgItemMessageW(hDlg, list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void FillSelection(HWND hDlg, const MiddleServerDialogParams* pParams, const MiddleServerItemNode* p,
                   const BYTE* pEntry) {
  const int id = static_cast<int>(p->dwControlId);
  SendDlgItemMessageW(hDlg, id, CB_RESETCONTENT, 0, 0);
  LRESULT blank = -1;
  if (pEntry && GetLongAt(pEntry + INTERIM_E_DEFAULT_FLAG) == 0) {
    LPCWSTR pszBlank = u"";
    if (BuiltInOptionTable* t = FindBuiltInOptionTable("InterimSSC"))
      if (t->pRows) pszBlank = static_cast<const OptionEntry*>(t->pRows)->szName;
    blank = SendDlgItemMessageW(hDlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszBlank));
    SendDlgItemMessageW(hDlg, id, CB_SETITEMDATA, blank, 0);
  }
  CHAR earlier[INTERIM_E_KEY_SIZE + 1] = {};
  if (pEntry)
    DecryptEntryField(pParams->hPrinter, pEntry, INTERIM_E_VALUE, INTERIM_E_KEY_SIZE, INTERIM_E_KEY_LENGTH,
                      earlier, sizeof earlier);
  WCHAR earlierWide[40];
  Utf8ToWide(earlier, earlierWide, sizeof earlierWide);
  LRESULT selected = -1;
  for (LONG c = 0, n = ItemChoiceCount(p); c < n; ++c) {
    const BYTE* choice = ItemChoice(p, c);
    CHAR text[129] = {};
    std::memcpy(text, choice + 32, strnlen(reinterpret_cast<const char*>(choice + 32), 128));
    WCHAR wide[262];
    Utf8ToWide(text, wide, sizeof wide);
    const LRESULT i = SendDlgItemMessageW(hDlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide));
    SendDlgItemMessageW(hDlg, id, CB_SETITEMDATA, i, c + 1);
    CHAR key[33] = {};
    std::memcpy(key, choice, strnlen(reinterpret_cast<const char*>(choice), 32));
    WCHAR keyWide[40];
    Utf8ToWide(key, keyWide, sizeof keyWide);
    if (selected < 0 && earlier[0] && lstrcmpiW(keyWide, earlierWide) == 0) selected = i;
  }
  if (selected < 0) selected = blank;
  SendDlgItemMessageW(hDlg, id, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// The controls of an item: what UpdateItemControls shows, hides, enables and disables.
int ItemControls(const MiddleServerItemNode* p, int* pIds) {
  int n = 0;
  switch (p->dwKind) {
    case 1:
    case 2:
    case 6:
    case 9:
    case 10:
      pIds[n++] = static_cast<int>(p->dwControlId);
      pIds[n++] = static_cast<int>(p->dwLabelId);
      break;
    case 3:
      pIds[n++] = static_cast<int>(p->dwControlId);
      pIds[n++] = static_cast<int>(p->dwControlId) + 1;
      pIds[n++] = static_cast<int>(p->dwGroupId);
      break;
    case 4: {
      const int m = static_cast<int>(p->dwControlId), l = static_cast<int>(p->dwLabelId);
      if (PartShown(p, 0)) {  // the date: three entries, their labels and both "/"
        for (int k = 0; k < 3; ++k) {
          pIds[n++] = m + k;
          pIds[n++] = l + k;
        }
        pIds[n++] = l + 6;
        pIds[n++] = l + 7;
      }
      if (PartShown(p, 3)) {  // the time: hour and minute, their labels and ":"
        for (int k = 3; k < 5; ++k) {
          pIds[n++] = m + k;
          pIds[n++] = l + k;
        }
        pIds[n++] = l + 8;
      }
      if (PartShown(p, 5)) {
        pIds[n++] = m + 5;
        pIds[n++] = l + 5;
      }
      pIds[n++] = static_cast<int>(p->dwGroupId);
      break;
    }
    case 5:
      pIds[n++] = static_cast<int>(p->dwControlId);
      break;
    default:
      break;
  }
  return n;
}

void UpdateItemControls(HWND hDlg, BOOL bPublic) {
  const MiddleServerDialogParams* pParams = Params(hDlg);
  if (!pParams) return;
  for (const MiddleServerItemNode* p = pParams->pItems; p; p = p->pNext) {
    int ids[24];
    const int n = ItemControls(p, ids);
    const BYTE m = EffectiveMode(p);
    for (int i = 0; i < n; ++i) {
      HWND h = GetDlgItem(hDlg, ids[i]);
      if (!h) continue;
      if (m == 2) {
        ShowWindow(h, SW_HIDE);
        EnableWindow(h, FALSE);
      } else {
        ShowWindow(h, SW_SHOW);
        EnableWindow(h, !(m == 4 || bPublic));
      }
    }
  }
}

void UpdateMiddleServerButtons(HWND hDlg) {
  const MiddleServerDialogParams* pParams = Params(hDlg);
  if (!pParams) return;
  EnableWindow(GetDlgItem(hDlg, MS_ID_PUBLIC_USER), !(pParams->pItems == nullptr && pParams->bNoControlInfo));
  HWND hVerify = GetDlgItem(hDlg, MS_ID_VERIFY);
  if (g_pCmnDevCap && g_pCmnDevCap->AuthenticationVerify) {
    const DLNKCom* pCom =
        pParams->pWork ? static_cast<const DLNKCom*>(pParams->pWork->SheetDLNKCom) : nullptr;
    const bool bAuth =
        pParams->pDevOption && (GetUserAuthMethod(g_pCmnDevCap, pParams->pDevOption, OptionTable()) != 0 ||
                                IsAccountTrackSelected(pParams->pDevOption, OptionTable()));
    EnableWindow(hVerify, HasCachedDeviceAnswers(pCom) && bAuth);
  } else {
    ShowWindow(hVerify, SW_HIDE);
  }
  EnableWindow(GetDlgItem(hDlg, IDOK), TRUE);
}

void FillMiddleServerDialog(HWND hDlg, MiddleServerDialogParams* pParams) {
  if (DispStringRow* rows = DialogTable(0)) {
    ReplaceDlgDispString(hDlg, rows);
    if (rows[0].szText[0]) SetWindowTextW(hDlg, rows[0].szText);
  }
  SendDlgItemMessageW(hDlg, MS_ID_PUBLIC_USER, BM_SETCHECK,
                      pParams->pOemDev->nUserType == 0 ? BST_CHECKED : BST_UNCHECKED, 0);
  for (const MiddleServerItemNode* p = pParams->pItems; p; p = p->pNext) {
    const BYTE* e = FindInterimEntry(p, pParams->pInterim);
    switch (p->dwKind) {
      case 1:
      case 9:
      case 10:
        FillTextEntry(hDlg, pParams, p, e, INTERIM_E_TEXT_SIZE, INTERIM_E_TEXT_LENGTH, 64);
        break;
      case 2:
        FillTextEntry(hDlg, pParams, p, e, INTERIM_E_SHORT_SIZE, INTERIM_E_SHORT_LENGTH, 11);
        break;
      case 3: {
        CHAR value[INTERIM_E_SHORT_SIZE + 1] = {};
        if (e)
          DecryptEntryField(pParams->hPrinter, e, INTERIM_E_VALUE, INTERIM_E_SHORT_SIZE,
                            INTERIM_E_SHORT_LENGTH, value, sizeof value);
        const int c = static_cast<int>(p->dwControlId);
        CheckRadioButton(hDlg, c, c + 1, (!e || std::atoi(value) != 0) ? c : c + 1);
        break;
      }
      case 4:
        FillDateTime(hDlg, pParams, p, e);
        break;
      case 5: {
        CHAR text[INTERIM_E_TEXT_SIZE + 1] = {};
        if (e)
          DecryptEntryField(pParams->hPrinter, e, INTERIM_E_VALUE, INTERIM_E_TEXT_SIZE, INTERIM_E_TEXT_LENGTH,
                            text, sizeof text);
        WCHAR wide[262];
        Utf8ToWide(text, wide, sizeof wide);
        SetDlgItemTextW(hDlg, static_cast<int>(p->dwControlId), wide);
        break;
      }
      case 6:
        FillSelection(hDlg, pParams, p, e);
        break;
      default:
        break;
    }
  }
  UpdateItemControls(hDlg, pParams->pOemDev->nUserType == 0);
}

// --- Layout ----------------------------------------------------------------------------------

RECT ChildRect(HWND hDlg, int nId) {
  RECT r = {};
  HWND h = GetDlgItem(hDlg, nId);
  if (!h) return r;
  GetWindowRect(h, &r);
  MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Places a control and shows or hides it; its rectangle (empty for a missing control).
RECT Place(HWND hDlg, int nId, LONG x, LONG y, LONG cx, LONG cy, bool bShow) {
  RECT r = {x, y, x + cx, y + cy};
  HWND h = GetDlgItem(hDlg, nId);
  if (!h) return RECT{x, y, x, y};
  MoveWindow(h, x, y, cx, cy, FALSE);
  ShowWindow(h, bShow ? SW_SHOW : SW_HIDE);
  return r;
}

void Hide(HWND hDlg, int nId) {
  if (HWND h = GetDlgItem(hDlg, nId)) {
    ShowWindow(h, SW_HIDE);
    EnableWindow(h, FALSE);
  }
}

// The text of the first date-and-time label row with that first control id.
LPCWSTR DateTimeLabel(LONG k) {
  DispStringRow* rows = DialogTable(1);
  for (LONG i = 0; rows && rows[i].alControlIds[0] != 0; ++i)
    if (rows[i].alControlIds[0] == k) return rows[i].szText;
  return nullptr;
}

void SetDateTimeLabel(HWND hControl, LONG k) {
  if (LPCWSTR text = DateTimeLabel(k)) SetWindowTextW(hControl, text);
}

// The text's width with the dialog's font; bNoExtra measures it without extra character spacing
// (the context's own spacing is put back afterwards).
LONG MeasureText(HWND hDlg, LPCWSTR pszText, BOOL bNoExtra = FALSE) {
  if (!pszText || !pszText[0]) return 0;
  HDC hdc = GetDC(hDlg);
  if (!hdc) return 0;
  HGDIOBJ hOld = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageW(hDlg, WM_GETFONT, 0, 0)));
  const int extra = bNoExtra ? SetTextCharacterExtra(hdc, 0) : 0;
  SIZE size = {};
  GetTextExtentPoint32W(hdc, pszText, lstrlenW(pszText), &size);
  if (bNoExtra && extra != static_cast<int>(0x80000000)) SetTextCharacterExtra(hdc, extra);
  SelectObject(hdc, hOld);
  ReleaseDC(hDlg, hdc);
  return size.cx;
}

LONG MeasureDateTimeLabels(HWND hDlg) {
  LONG w = 0;
  for (LONG k = 1; k <= 5; ++k) {
    const LONG cx = MeasureText(hDlg, DateTimeLabel(k));
    if (cx > w) w = cx;
  }
  return w;
}

LONG MeasureZoneLabel(HWND hDlg) {
  return MeasureText(hDlg, DateTimeLabel(6), TRUE);
}

RECT LayoutDateTimeGroup(HWND hDlg, const MiddleServerItemNode* p, LONG x, LONG y, LONG H, LONG lLimit) {
  const LONG m = 6;
  LONG lw = MeasureDateTimeLabels(hDlg), zw = MeasureZoneLabel(hDlg);
  if (lw < 48) lw = 48;
  if (zw < 96) zw = 96;
  if (5 * lw + zw + 2 * m + 132 > lLimit) lw = zw = (lLimit - 2 * m - 132) / 6;
  const LONG labelTop = y + H + 7, entryTop = y + 2 * H + 14, rowHeight = H + 6;
  const int M = static_cast<int>(p->dwControlId), N = static_cast<int>(p->dwLabelId);
  LONG c = x + m - 1;
  // A part: its label and entry at left, shown or hidden and disabled.
  auto part = [&](int k, LONG left, bool shown) {
    Place(hDlg, N + k, left, labelTop, lw, rowHeight, shown);
    Place(hDlg, M + k, left, entryTop, lw, rowHeight, shown);
    if (shown) {
      SetDateTimeLabel(GetDlgItem(hDlg, N + k), k + 1);
    } else {
      Hide(hDlg, N + k);
      Hide(hDlg, M + k);
    }
    return left + lw;
  };
  auto separator = [&](int id, LONG left, bool shown, LONG k) {
    Place(hDlg, id, left, entryTop, 16, rowHeight, shown);
    if (shown)
      SetDateTimeLabel(GetDlgItem(hDlg, id), k);
    else
      Hide(hDlg, id);
  };
  if (PartShown(p, 0))
    c = part(0, c + 1, true);
  else
    Hide(hDlg, N), Hide(hDlg, M);
  if (PartShown(p, 1)) {
    separator(N + 6, c + 1, true, 7);
    c += 17;
  } else {
    Hide(hDlg, N + 6);
  }
  if (PartShown(p, 1))
    c = part(1, c + 1, true);
  else
    Hide(hDlg, N + 1), Hide(hDlg, M + 1);
  if (PartShown(p, 2)) {
    separator(N + 7, c + 1, true, 7);
    c += 17;
  } else {
    Hide(hDlg, N + 7);
  }
  if (PartShown(p, 2))
    c = part(2, c + 1, true) + 24;
  else
    Hide(hDlg, N + 2), Hide(hDlg, M + 2);
  part(3, c, PartShown(p, 3));
  c += lw;
  separator(N + 8, c + 1, PartShown(p, 4), 8);
  c += 17;
  c = part(4, c + 1, PartShown(p, 4));
  const bool zone = PartShown(p, 5);
  Place(hDlg, N + 5, c + 24, labelTop, zw, rowHeight, zone);
  const RECT list = ChildRect(hDlg, M + 5);
  Place(hDlg, M + 5, c + 24, entryTop, zw, list.bottom > list.top ? list.bottom - list.top : rowHeight, zone);
  if (zone) {
    SetDateTimeLabel(GetDlgItem(hDlg, N + 5), 6);
  } else {
    Hide(hDlg, N + 5);
    Hide(hDlg, M + 5);
  }
  c += 24 + zw;
  const LONG right = (x + kWidth > c + m) ? x + kWidth : c + m;
  return Place(hDlg, static_cast<int>(p->dwGroupId), x, y, right - x, 4 * H + 20, true);
}

// Places one item at (x, y); the new y.
LONG LayoutItem(HWND hDlg, const MiddleServerItemNode* p, LONG x, LONG y, LONG* pRight) {
  const LONG H = kLineHeight, G = kGap;
  auto note = [pRight](const RECT& r) {
    if (r.right > *pRight) *pRight = r.right;
    return r;
  };
  switch (p->dwKind) {
    case 1:
    case 2:
    case 9:
    case 10: {
      if (!GetDlgItem(hDlg, static_cast<int>(p->dwControlId))) return y;  // an entry mode without controls
      RECT r = note(Place(hDlg, static_cast<int>(p->dwLabelId), x, y, kWidth, H + 2, true));
      y = r.bottom + 1;
      r = note(Place(hDlg, static_cast<int>(p->dwControlId), x, y, kWidth, H + 6, true));
      return r.bottom + G;
    }
    case 5: {
      note(Place(hDlg, static_cast<int>(p->dwLabelId), x, y, kWidth, H + 2, false));
      const RECT r = note(Place(hDlg, static_cast<int>(p->dwControlId), x, y, kWidth, H + 2, true));
      return r.bottom + G;
    }
    case 3: {
      const RECT box = note(Place(hDlg, static_cast<int>(p->dwGroupId), x, y, kWidth, 4 * H + 13, true));
      const RECT first =
          note(Place(hDlg, static_cast<int>(p->dwControlId), x + 8, y + H + 5, 456, H + 4, true));
      note(Place(hDlg, static_cast<int>(p->dwControlId) + 1, x + 8, first.bottom + 2, 456, H + 4, true));
      return box.bottom + G;
    }
    case 4: {
      const RECT r = note(LayoutDateTimeGroup(hDlg, p, x, y, H, 800));
      return r.bottom + G;
    }
    case 6: {
      RECT r = note(Place(hDlg, static_cast<int>(p->dwLabelId), x, y, kWidth, H + 2, true));
      y = r.bottom + 1;
      const RECT now = ChildRect(hDlg, static_cast<int>(p->dwControlId));
      r = note(Place(hDlg, static_cast<int>(p->dwControlId), x, y, kWidth, now.bottom - now.top, true));
      return r.bottom + G;
    }
    default:
      return y;
  }
}

void LayoutMiddleServerDialog(HWND hDlg, MiddleServerDialogParams* pParams) {
  const LONG H = kLineHeight, G = kGap;
  ShowWindow(hDlg, SW_HIDE);
  HCURSOR hOldCursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pParams));

  const RECT check = Place(hDlg, MS_ID_PUBLIC_USER, 10, 17, kWidth, H + 2, true);
  LONG y = check.bottom + G;
  RECT window = {}, checkScreen = {};
  GetWindowRect(hDlg, &window);
  GetWindowRect(GetDlgItem(hDlg, MS_ID_PUBLIC_USER), &checkScreen);
  const LONG NC = checkScreen.top - window.top - 5;

  LONG x = 18;
  y += 20;
  const LONG top = y;
  LONG right = 0, bottom = 0;
  for (const MiddleServerItemNode* p = pParams->pItems; p; p = p->pNext) {
    LONG columnRight = right;
    LONG next = LayoutItem(hDlg, p, x, y, &columnRight);
    if (next + NC + H + G + H / 2 > kColumnLimit && y != top) {
      // The item does not fit under the column: a new column to the right of everything so far.
      y = top;
      x = right + 20;
      columnRight = right;
      next = LayoutItem(hDlg, p, x, y, &columnRight);
    }
    right = columnRight;
    y = next;
    if (y > bottom) bottom = y;
  }
  LONG width;
  if (!pParams->pItems) right = x + kWidth;
  if (bottom != 0) y = bottom;
  y += G;
  if (pParams->pItems) {
    width = right - 2 > 500 ? right - 2 : 500;
    Place(hDlg, MS_ID_FRAME, 10, top - 20, width, y - top + 20, true);
    width += 25;
  } else {
    width = right;
  }
  const LONG buttonHeight = H + H / 2;
  // Shown here; the button states decide whether the model offers it.
  const RECT verify = Place(hDlg, MS_ID_VERIFY, width - 195, y + 10, 170, buttonHeight, true);
  y = verify.bottom;
  const RECT line = Place(hDlg, MS_ID_LINE, 10, y + 10, width - 35, 1, true);
  y = line.bottom + 5;
  const RECT ok = Place(hDlg, IDOK, width - 195, y, 80, buttonHeight, true);
  Place(hDlg, IDCANCEL, width - 105, y, 80, buttonHeight, true);
  const LONG height = ok.bottom + NC;
  RECT desktop = {};
  GetWindowRect(GetDesktopWindow(), &desktop);
  MoveWindow(hDlg, (desktop.right - desktop.left - width) / 2, (desktop.bottom - desktop.top - height) / 2,
             width, height, FALSE);

  FillMiddleServerDialog(hDlg, pParams);
  UpdateMiddleServerButtons(hDlg);
  SetCursor(hOldCursor);
  ShowWindow(hDlg, SW_SHOW);
}

// --- Commands --------------------------------------------------------------------------------

void OnMiddleServerOk(HWND hDlg) {
  MiddleServerDialogParams* pParams = Params(hDlg);
  const BOOL bPublic = IsChecked(hDlg, MS_ID_PUBLIC_USER);
  if (!bPublic && pParams->pItems) {
    if (!ValidateTextEntries(hDlg, TRUE) || !ValidateListEntries(hDlg, TRUE) || !ConvertEntries(hDlg, FALSE))
      return;
  }
  ConvertEntries(hDlg, TRUE);
  WriteInterimUITmp(pParams->hPrinter, pParams->szVendor, pParams->pInterim);
  EndDialog(hDlg, 1);
}

void OnMiddleServerCancel(HWND hDlg) {
  MiddleServerDialogParams* pParams = Params(hDlg);
  std::memcpy(pParams->pOemDev, pParams->pOemDevSnapshot, sizeof(OEMDEV));
  if (!pParams->bPopup) std::memcpy(pParams->pInterim, pParams->pBackup, INTERIM_UI_RECORD_SIZE);
  EndDialog(hDlg, 2);
}

void OnMiddleServerVerify(HWND hDlg) {
  MiddleServerDialogParams* pParams = Params(hDlg);
  BYTE* pEarlier = static_cast<BYTE*>(LocalAlloc(LPTR, INTERIM_UI_RECORD_SIZE));
  if (pEarlier && !ReadInterimUITmp(pParams->hPrinter, pParams->szVendor, pEarlier)) {
    LocalFree(pEarlier);
    pEarlier = nullptr;
  }
  ConvertEntries(hDlg, TRUE);
  WriteInterimUITmp(pParams->hPrinter, pParams->szVendor, pParams->pInterim);
  CHAR szKey[260] = {};
  DLNKCom* pCom = pParams->pWork ? static_cast<DLNKCom*>(pParams->pWork->SheetDLNKCom) : nullptr;
  const DWORD dwCode = VerifyDevLinkLogin(hDlg, pParams->hPrinter, pCom, pParams->pDevOption,
                                          pParams->pOemDev, szKey, sizeof szKey, TRUE);
  if (pEarlier) {
    WriteInterimUITmp(pParams->hPrinter, pParams->szVendor, pEarlier);
    Wipe(pEarlier, INTERIM_UI_RECORD_SIZE);
    LocalFree(pEarlier);
  }
  if (LPCWSTR pszText = GetAuthErrorMessage(dwCode, szKey[0] ? szKey : nullptr)) {
    LPCWSTR pszCaption = GetAuthErrorMessageById(8);
    MessageBoxW(GetActiveWindow(), pszText, pszCaption ? pszCaption : u"", MB_ICONINFORMATION);
  }
}

BOOL OnMiddleServerDlgCommand(HWND hDlg, WPARAM wParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    if (id == IDOK) {
      OnMiddleServerOk(hDlg);
      return TRUE;
    }
    if (id == IDCANCEL) {
      OnMiddleServerCancel(hDlg);
      return TRUE;
    }
    if (id == MS_ID_PUBLIC_USER) {
      UpdateItemControls(hDlg, IsChecked(hDlg, MS_ID_PUBLIC_USER));
      UpdateMiddleServerButtons(hDlg);
      return TRUE;
    }
    if (id == MS_ID_VERIFY) {
      if (!IsChecked(hDlg, MS_ID_PUBLIC_USER)) {
        BOOL bPassed = ValidateTextEntries(hDlg, TRUE);
        if (bPassed) bPassed = ValidateListEntries(hDlg, TRUE);
        const BOOL bConverted = ConvertEntries(hDlg, FALSE);
        if (!bPassed || !bConverted) return TRUE;
      }
      OnMiddleServerVerify(hDlg);
      return TRUE;
    }
    if (GetControlKind(static_cast<DWORD>(id)) == 3) {
      const int first = id - (id - MS_ID_KIND3) % 2;
      CheckRadioButton(hDlg, first, first + 1, id);
      return TRUE;
    }
  }
  if (code == EN_CHANGE || code == CBN_SELENDOK) UpdateMiddleServerButtons(hDlg);
  return FALSE;
}

// Runs the dialog box on the loaded ControlInfo; 1, 2, or -1 when the dialog could not start.
INT RunMiddleServerDialogBox(HWND hOwner, HANDLE hPrinter, DWORD dwRevision, OEMDEV* pOemDev,
                             DEVOPTION* pDevOption, BYTE* pControlInfo, BOOL bNoControlInfo,
                             SheetWorkArea* pWork, BOOL bSheet, LPCWSTR pszVendor) {
  MiddleServerDialogParams params = {};
  BYTE* pOwnInterim = nullptr;
  BYTE* pInterim = nullptr;
  if (bSheet) {
    pInterim = pWork->InterimUICopy;
  } else {
    pOwnInterim = static_cast<BYTE*>(LocalAlloc(LPTR, INTERIM_UI_RECORD_SIZE));
    if (!pOwnInterim) return 2;
    // No stored answers (a ControlInfo without items stores none) leaves the record empty: the
    // dialog opens without earlier answers rather than stopping the job.
    if (!bNoControlInfo && !ReadInterimUITmp(hPrinter, pszVendor, pOwnInterim))
      std::memset(pOwnInterim, 0, INTERIM_UI_RECORD_SIZE);
    pInterim = pOwnInterim;
  }
  INT nResult = 2;
  auto* pBackup = static_cast<BYTE*>(LocalAlloc(LPTR, INTERIM_UI_RECORD_SIZE));
  auto* pSnapshot = static_cast<OEMDEV*>(LocalAlloc(LPTR, sizeof(OEMDEV)));
  MiddleServerItemNode* pItems = nullptr;
  if (pBackup && pSnapshot && BuildItemList(pControlInfo, &pItems)) {
    std::memcpy(pBackup, pInterim, INTERIM_UI_RECORD_SIZE);
    std::memcpy(pSnapshot, pOemDev, sizeof(OEMDEV));
    params.hPrinter = hPrinter;
    params.pOemDev = pOemDev;
    params.pOemDevSnapshot = pSnapshot;
    params.pControlInfo = pControlInfo;
    params.dwRevision = dwRevision;
    params.pInterim = pInterim;
    params.pBackup = pBackup;
    params.pDevOption = pDevOption;
    params.pWork = pWork;
    params.bNoControlInfo = bNoControlInfo;
    params.pItems = pItems;
    params.bPopup = bSheet ? 0 : 1;
    lstrcpynW(params.szVendor, pszVendor, 64);
    if (BYTE* pTemplate = BuildMiddleServerTemplate(hOwner, pItems)) {
      ACTCTXW actctx = {};
      actctx.cbSize = sizeof actctx;
      actctx.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
      actctx.hModule = GetModuleInst();
      actctx.lpResourceName = MAKEINTRESOURCEW(2);
      HANDLE hContext = CreateActCtxW(&actctx);
      const bool bValid = hContext && hContext != INVALID_HANDLE_VALUE;
      ULONG_PTR cookie = 0;
      const bool bActive = bValid && ActivateActCtx(hContext, &cookie);
      const INT_PTR r =
          DialogBoxIndirectParamW(GetModuleInst(), reinterpret_cast<LPCDLGTEMPLATEW>(pTemplate), hOwner,
                                  MiddleServerDlgProc, reinterpret_cast<LPARAM>(&params));
      if (bActive) DeactivateActCtx(0, cookie);
      if (bValid) ReleaseActCtx(hContext);
      nResult = static_cast<INT>(r);
      GlobalFree(pTemplate);
    }
  }
  FreeItemList(pItems);
  if (pOwnInterim) {
    Wipe(pOwnInterim, INTERIM_UI_RECORD_SIZE);
    LocalFree(pOwnInterim);
  }
  if (pBackup) {
    Wipe(pBackup, INTERIM_UI_RECORD_SIZE);
    LocalFree(pBackup);
  }
  if (pSnapshot) {
    Wipe(pSnapshot, sizeof(OEMDEV));
    LocalFree(pSnapshot);
  }
  return nResult;
}

}  // namespace

// --- Checks and conversion -------------------------------------------------------------------

void ShowEntryError(HWND hDlg, LPCWSTR pszCaption) {
  WCHAR szCaption[350], szText[350];
  GetMessageText(1, szCaption, 350);
  GetMessageText(432, szText, 350);
  if (pszCaption && pszCaption[0]) {
    WCHAR szFull[350 * 2 + 8];
    wsprintfW(szFull, u"%s\n[%s]", szText, pszCaption);
    szFull[349] = 0;
    lstrcpynW(szText, szFull, 350);
  }
  MessageBoxW(hDlg, szText, szCaption, MB_ICONWARNING);
}

BOOL ValidateEntry(HWND hDlg, const MiddleServerItemNode* p, DWORD dwId) {
  CHAR text[261];
  ControlAnsiText(hDlg, dwId, text);
  const LONG length = static_cast<LONG>(std::strlen(text));
  const BYTE mode = ItemInputMode(p);
  BOOL bValid = TRUE;
  switch (p->dwKind) {
    case 1:
    case 9:
    case 10: {
      if (mode != 3 && length == 0) break;
      LONG minimum = MinimumLength(p);
      if (minimum == 0) minimum = 1;
      const BYTE cls = CharacterClass(p);
      if (length == 0 || length < minimum || length > 64)
        bValid = FALSE;
      else if (cls == 2 && !IsPrintableAscii(text))
        bValid = FALSE;
      else if (cls == 3 && !IsAlphanumericAscii(text))
        bValid = FALSE;
      break;
    }
    case 2: {
      if (mode != 3 && length == 0) break;
      if (length < 1 || length > 11 || !CheckNumericText(text, &kNumberRule)) {
        bValid = FALSE;
        break;
      }
      const LONG lo = GetLongAt(p->pKindData + 8), hi = GetLongAt(p->pKindData + 12);
      if (lo < hi) {
        const long long v = std::atoll(text);
        if (v < lo || v > hi) bValid = FALSE;
      }
      break;
    }
    case 4: {
      const DWORD part = (dwId - MS_ID_KIND4) % 6;
      if (part == 5 || mode != 3) break;
      const EntryRule& rule = kDatePartRules[part];
      if (length < rule.lMinLength || length > rule.lMaxLength || !CheckNumericText(text, &rule))
        bValid = FALSE;
      break;
    }
    default:
      break;
  }
  Wipe(text, sizeof text);
  return bValid;
}

BOOL ValidateTextEntries(HWND hDlg, BOOL bShow) {
  const MiddleServerDialogParams* pParams = Params(hDlg);
  if (!pParams) return FALSE;
  for (const MiddleServerItemNode* p = pParams->pItems; p; p = p->pNext) {
    const BYTE mode = ItemInputMode(p);
    if (ItemVisibility(p) == 2 || mode == 2 || mode == 4) continue;
    switch (p->dwKind) {
      case 1:
      case 2:
      case 9:
      case 10:
        if (!GetDlgItem(hDlg, static_cast<int>(p->dwControlId))) break;  // no entry offered
        if (!ValidateEntry(hDlg, p, p->dwControlId)) {
          FocusAndReport(hDlg, p->dwControlId, p, bShow);
          return FALSE;
        }
        break;
      case 4: {
        DWORD empty = 0;
        for (int k = 0; k < 5 && !empty; ++k) {
          if (!PartShown(p, k)) continue;
          WCHAR text[261];
          ControlText(hDlg, p->dwControlId + k, text);
          if (!text[0]) empty = p->dwControlId + k;
        }
        if (empty) {
          if (mode == 3) {
            FocusAndReport(hDlg, empty, p, bShow);
            return FALSE;
          }
          break;
        }
        for (int k = 0; k < 5; ++k) {
          if (!PartShown(p, k)) continue;
          if (!ValidateEntry(hDlg, p, p->dwControlId + k)) {
            FocusAndReport(hDlg, p->dwControlId + k, p, bShow);
            return FALSE;
          }
        }
        break;
      }
      default:
        break;
    }
  }
  return TRUE;
}

BOOL ValidateListEntries(HWND hDlg, BOOL bShow) {
  const MiddleServerDialogParams* pParams = Params(hDlg);
  if (!pParams) return FALSE;
  for (const MiddleServerItemNode* p = pParams->pItems; p; p = p->pNext) {
    const BYTE mode = ItemInputMode(p);
    if (mode == 2 || mode == 4) continue;
    DWORD dwList = 0;
    bool bNone = false;
    if (p->dwKind == 4 && PartShown(p, 5)) {
      dwList = p->dwControlId + 5;
      bNone = SelectedZone(hDlg, dwList) == -1;
    } else if (p->dwKind == 6) {
      dwList = p->dwControlId;
      bNone = SelectedChoice(hDlg, p) < 0;
    } else {
      continue;
    }
    if (mode == 3 && bNone) {
      FocusAndReport(hDlg, dwList, p, bShow);
      return FALSE;
    }
  }
  return TRUE;
}

BOOL ConvertEntries(HWND hDlg, BOOL bStore) {
  MiddleServerDialogParams* pParams = Params(hDlg);
  if (!pParams) return FALSE;
  auto* pWork = static_cast<CHAR*>(LocalAlloc(LPTR, 780));
  if (!pWork) return FALSE;
  BYTE* pRecord = pParams->pInterim;
  const HANDLE hPrinter = pParams->hPrinter;
  if (bStore) {
    std::memcpy(pRecord + INTERIM_SCREEN_ID, pParams->pControlInfo + CONTROL_INFO_TRAILER, 32);
    std::memcpy(pRecord + INTERIM_REVISION, &pParams->dwRevision, sizeof(DWORD));
    std::memset(pRecord + INTERIM_NAME, 0, 32);
    std::memcpy(pRecord + INTERIM_NAME, pParams->pControlInfo + CONTROL_INFO_NAME, 31);
    pParams->pOemDev->nUserType = IsChecked(hDlg, MS_ID_PUBLIC_USER) ? 0 : 1;
  }
  const MiddleServerItemNode* pFailed = nullptr;
  DWORD dwFailedId = 0;
  SHORT count = 0;
  for (const MiddleServerItemNode* p = pParams->pItems; p && count < INTERIM_ENTRY_MAX && !pFailed;
       p = p->pNext, ++count) {
    BYTE* e = InterimEntry(pRecord, count);
    std::memset(e, 0, INTERIM_ENTRY_SIZE);
    if (bStore) {
      e[INTERIM_E_KIND] = static_cast<BYTE>(p->dwKind);
      e[INTERIM_E_MASKED] = IsMaskedItem(p) ? 1 : 0;
      std::memcpy(e + INTERIM_E_ID, p->pItem + MSITEM_ID, 32);
    }
    std::memset(pWork, 0, 780);
    const BYTE mode = ItemInputMode(p);
    switch (p->dwKind) {
      case 1:
      case 9:
      case 10:
      case 2: {
        WCHAR text[261];
        ControlText(hDlg, p->dwControlId, text);
        // A number offered without an entry (an unknown entry mode) cannot be filled in: not checked.
        if (p->dwKind == 2 && !bStore && !text[0] && mode == 1 &&
            GetDlgItem(hDlg, static_cast<int>(p->dwControlId))) {
          pFailed = p;
          dwFailedId = p->dwControlId;
        }
        if (bStore) {
          WideToUtf8(text, pWork, 780);
          if (p->dwKind == 2)
            EncryptEntryField(hPrinter, e, INTERIM_E_VALUE, INTERIM_E_SHORT_SIZE, INTERIM_E_SHORT_LENGTH,
                              pWork);
          else
            EncryptEntryField(hPrinter, e, INTERIM_E_VALUE, INTERIM_E_TEXT_SIZE, INTERIM_E_TEXT_LENGTH,
                              pWork);
        }
        Wipe(text, sizeof text);
        break;
      }
      case 5:
        if (bStore) {
          std::memcpy(pWork, p->pKindData, strnlen(reinterpret_cast<const char*>(p->pKindData), 256));
          EncryptEntryField(hPrinter, e, INTERIM_E_VALUE, INTERIM_E_TEXT_SIZE, INTERIM_E_TEXT_LENGTH, pWork);
        }
        break;
      case 3:
        if (bStore) {
          pWork[0] = IsChecked(hDlg, static_cast<int>(p->dwControlId)) ? '1' : '0';
          EncryptEntryField(hPrinter, e, INTERIM_E_VALUE, INTERIM_E_SHORT_SIZE, INTERIM_E_SHORT_LENGTH,
                            pWork);
        }
        break;
      case 4: {
        e[INTERIM_E_FORMAT] = ItemDateFormat(p);
        for (int k = 0; k < 5 && !pFailed; ++k) {
          if (!PartShown(p, k)) continue;
          WCHAR text[261];
          ControlText(hDlg, p->dwControlId + k, text);
          std::memset(pWork, 0, 780);
          WideToUtf8(text, pWork, 780);
          if (!bStore && !CheckDatePartText(pWork, &kDatePartRules[k], mode) && mode == 1) {
            pFailed = p;
            dwFailedId = p->dwControlId + k;
          }
          if (bStore)
            EncryptEntryField(hPrinter, e, kInterimDatePart[k][0], INTERIM_E_SHORT_SIZE,
                              kInterimDatePart[k][1], pWork);
        }
        if (!pFailed && PartShown(p, 5) && bStore) {
          const LONG v = SelectedZone(hDlg, p->dwControlId + 5);
          CHAR hours[16] = {}, minutes[16] = {};
          if (v != -1) {
            const SHORT h = static_cast<SHORT>(static_cast<DWORD>(v) >> 16);
            const SHORT m = static_cast<SHORT>(static_cast<DWORD>(v) & 0xFFFF);
            if (h == 0 && m == -30) {
              std::snprintf(hours, sizeof hours, "-0");
              std::snprintf(minutes, sizeof minutes, "30");
            } else {
              std::snprintf(hours, sizeof hours, "%d", h);
              std::snprintf(minutes, sizeof minutes, "%d", m);
            }
          }
          EncryptEntryField(hPrinter, e, kInterimDatePart[5][0], INTERIM_E_SHORT_SIZE, kInterimDatePart[5][1],
                            hours);
          EncryptEntryField(hPrinter, e, kInterimDatePart[6][0], INTERIM_E_SHORT_SIZE, kInterimDatePart[6][1],
                            minutes);
        }
        break;
      }
      case 6: {
        const LONG choice = SelectedChoice(hDlg, p);
        const BYTE* earlier = FindInterimEntry(p, pParams->pBackup);
        const DWORD flag = earlier ? static_cast<DWORD>(GetLongAt(earlier + INTERIM_E_DEFAULT_FLAG)) : 0;
        std::memcpy(e + INTERIM_E_DEFAULT_FLAG, &flag, sizeof flag);
        if (bStore && choice >= 0) {
          const BYTE* c = ItemChoice(p, choice);
          std::memcpy(pWork, c, strnlen(reinterpret_cast<const char*>(c), 32));
          EncryptEntryField(hPrinter, e, INTERIM_E_VALUE, INTERIM_E_KEY_SIZE, INTERIM_E_KEY_LENGTH, pWork);
        }
        break;
      }
      default:
        break;
    }
  }
  if (pParams->pItems || !pParams->bNoControlInfo)
    std::memcpy(pRecord + INTERIM_ENTRY_COUNT, &count, sizeof count);
  Wipe(pWork, 780);
  LocalFree(pWork);
  if (pFailed) {
    if (HWND h = GetDlgItem(hDlg, static_cast<int>(dwFailedId))) SetFocus(h);
    ShowEntryError(hDlg, pFailed->pszCaption);
    return FALSE;
  }
  return TRUE;
}

INT_PTR CALLBACK MiddleServerDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      LayoutMiddleServerDialog(hDlg, reinterpret_cast<MiddleServerDialogParams*>(lParam));
      return TRUE;
    case WM_COMMAND:
      return Params(hDlg) ? OnMiddleServerDlgCommand(hDlg, wParam) : FALSE;
    case WM_ACTIVATE:
      ShowWindow(hDlg, SW_SHOW);
      EnableWindow(hDlg, TRUE);
      return 0;
    case WM_ACTIVATEAPP:
      if (!wParam) {
        SetWindowPos(hDlg, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

INT RunMiddleServerAuthDialog(LPPROPSHEETPAGEW pPage, HWND hOwner, OEMDEV* pOemDev, DEVOPTION* pDevOption,
                              HANDLE hPrinter, DLNKCom* pCom, SheetWorkArea* pBlock) {
  if (!pOemDev) return 2;
  INT nResult = 2;
  const BYTE nKeptUserType = pOemDev->nUserType;
  SheetWorkArea* pWork = pPage ? GetSheetWorkArea(pPage) : pBlock;
  const BOOL bSheet = pPage && pWork;
  if (pWork) pWork->SheetDLNKCom = pCom;
  auto* pControlInfo = static_cast<BYTE*>(LocalAlloc(LPTR, CONTROL_INFO_SIZE));
  if (!pControlInfo) return 2;
  WCHAR szVendor[64] = {};
  GetCompanyName(szVendor, 64);
  DWORD dwRevision = 0;
  BOOL bNoControlInfo = FALSE;
  if (LoadControlInfo(hPrinter, szVendor, pControlInfo) &&
      ReadMiddleServerValue(hPrinter, szVendor, u"RenewalFlag", &dwRevision)) {
    DWORD dwCount = 0;
    ReadMiddleServerValue(hPrinter, szVendor, u"UpdateCount", &dwCount);
    if (bSheet && pWork->LastUpdateCount != dwCount) {
      pWork->LastUpdateCount = dwCount;
      ReadInterimUI(hPrinter, szVendor, pWork->InterimUICopy);
    }
  } else {
    ShowMessageById(hOwner, 7, 439, 0, MB_ICONWARNING | MB_SYSTEMMODAL, 0, 0);
    pOemDev->nUserType = 0;
    bNoControlInfo = TRUE;
    // A record read without its revision (or half parsed) offers no items: only public printing.
    std::memset(pControlInfo, 0, CONTROL_INFO_SIZE);
  }
  if (GetControlInfoItemCount(pControlInfo) <= INTERIM_ENTRY_MAX) {
    const INT r = RunMiddleServerDialogBox(hOwner, hPrinter, dwRevision, pOemDev, pDevOption, pControlInfo,
                                           bNoControlInfo, pWork, bSheet, szVendor);
    if (r == 1)
      nResult = 1;
    else if (bNoControlInfo)
      pOemDev->nUserType = nKeptUserType;
  }
  Wipe(pControlInfo, CONTROL_INFO_SIZE);
  LocalFree(pControlInfo);
  return nResult;
}
