// Page 189 of the Color Adjust dialog: per object the RGB source and the destination profile, for
// the job the simulation profile, paper-colour matching and the simulation of CMYK gray. It stores
// only in per-object scope; a profile's record is rebuilt from a built-in row's name or copied from
// the sheet's working list of printer-resident profiles.
#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "colour/coladjframe.h"
#include "colour/residentprofiles.h"
#include "framework/controlwrappers.h"
#include "framework/pagehooks.h"
#include "modeldata/optiontables.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"

using namespace coladj;

namespace {

constexpr int kRgb = 2268, kDest = 2270, kSim = 2273, kGray = 2276, kPaper = 2274;
constexpr size_t kDownloadedFlag = 240;  // the byte of a 241-byte profile row

INT_PTR Result(HWND hDlg, LONG lResult) {
  SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, lResult);
  return lResult;
}

const LONG kIcmIcons[] = {2271, 2518, 2519, 2520, 2521};
const DWORD kIcmHelpIds[] = {2267, 6330, 2268, 6330, 2269, 6331, 2270, 6331, 2272, 6332, 2273,
                             6332, 2274, 6333, 2275, 6334, 2276, 6334, 1032, 9510, 0,    0};
const int kIcmControls[] = {2267, 2268, 2269, 2270, 2272, 2273, 2274, 2275, 2276, 1032};

// A profile combo: its option table, the slot of its built-in count, the sheet's working list, and
// where the value's encoding switches to that list.
struct ProfileCombo {
  int nId;
  const char* pszTable;
  int nCountSlot;
  int nWorkingList;  // index of SheetWorkArea::apWorkingProfiles
  LONG lListBase;
};
const ProfileCombo kRgbCombo = {kRgb, "ColAdj_RGBProf", 0, RESIDENT_PROFILES_RGB_SOURCE, 256};
const ProfileCombo kDestCombo = {kDest, "ColAdj_DestinationProf", 1, RESIDENT_PROFILES_DESTINATION, 128};
const ProfileCombo kSimCombo = {kSim, "ColAdj_SimulationProf", 2, RESIDENT_PROFILES_SIMULATION, 128};

BOOL PerObject(const OEMDEV* p) {
  return p && p->ColorAdjustMFP.nMatchSettings == 1;
}

// The object's bound value and record of a profile combo (object 1 photo, 2 figure, other text).
SHORT GetValue(const OEMDEV* p, int nId, LONG lObject) {
  if (nId == kRgb)
    return lObject == 1 ? p->nImageRGBColor : lObject == 2 ? p->nGraphicsRGBColor : p->nCharRGBColor;
  if (nId == kDest)
    return lObject == 1 ? p->nImageDestColor : lObject == 2 ? p->nGraphDestColor : p->nCharDestColor;
  if (nId == kSim) return p->nSimProfileMode;
  if (nId == kGray) return p->nSimCMYKGray;
  return p->bMatchPaperColor;
}
void SetValue(OEMDEV* p, int nId, LONG lObject, SHORT v) {
  if (nId == kRgb) {
    if (lObject == 1)
      p->nImageRGBColor = v;
    else if (lObject == 2)
      p->nGraphicsRGBColor = v;
    else
      p->nCharRGBColor = v;
  } else if (nId == kDest) {
    if (lObject == 1)
      p->nImageDestColor = v;
    else if (lObject == 2)
      p->nGraphDestColor = v;
    else
      p->nCharDestColor = v;
  } else if (nId == kSim) {
    p->nSimProfileMode = v;
  } else if (nId == kGray) {
    p->nSimCMYKGray = v;
  } else {
    p->bMatchPaperColor = static_cast<BYTE>(v);
  }
}
PROFILEINFO* Record(OEMDEV* p, int nId, LONG lObject) {
  if (nId == kRgb) return lObject == 1 ? &p->ImageRGBSc : lObject == 2 ? &p->GraphRGBSc : &p->CharRGBSc;
  if (nId == kDest) return lObject == 1 ? &p->ImageDestSc : lObject == 2 ? &p->GraphDestSc : &p->CharDestSc;
  if (nId == kSim) return &p->SimProfile;
  return nullptr;
}
const ProfileCombo* ComboOf(int nId) {
  return nId == kRgb ? &kRgbCombo : nId == kDest ? &kDestCombo : nId == kSim ? &kSimCombo : nullptr;
}

// The object a stored selection belongs to: nMatchType 1 photo, 2 figure, other text.
LONG StoreObject(const OEMDEV* p) {
  const BYTE t = p->ColorAdjustMFP.nMatchType;
  return t == 1 || t == 2 ? t : 0;
}

// Rebuilds a profile record for value v: a copy of the working list's entry, or the built-in row's
// display name (an entry beyond the list's end leaves the record empty).
void RebuildRecord(LPPROPSHEETPAGEW pPage, const ProfileCombo& c, PROFILEINFO* pRecord, LONG v) {
  BYTE empty[sizeof(PROFILEINFO)] = {};
  std::memcpy(pRecord, empty, sizeof empty);
  if (v >= c.lListBase) {
    SheetWorkArea* w = GetSheetWorkArea(pPage);
    const LONG index = v - c.lListBase;
    if (w && w->apWorkingProfiles[c.nWorkingList] && index < w->anWorkingProfileCount[c.nWorkingList])
      std::memcpy(pRecord,
                  static_cast<const BYTE*>(w->apWorkingProfiles[c.nWorkingList]) +
                      static_cast<size_t>(index) * sizeof(ResidentProfileEntry),
                  sizeof(PROFILEINFO));
    return;
  }
  const BuiltInOptionTable* t = FindBuiltInOptionTable(c.pszTable);
  for (DWORD i = 0, n = t ? CountOptionRows(t) : 0; i < n; ++i) {
    const OptionEntry* row = OptionTableRow(t, i);
    if (row->nValue != v) continue;
    WCHAR name[41] = {};
    std::memcpy(name, row->szName, 40 * sizeof(WCHAR));
    std::memcpy(pRecord->szProfileName, name, sizeof name);
    return;
  }
}

// The value of a combo item: the row's value among the built-in rows, else the item data.
BOOL ItemValue(HWND hPage, LPPROPSHEETPAGEW pPage, int nId, LRESULT i, LONG* pValue) {
  const LRESULT d = SendDlgItemMessageW(hPage, nId, CB_GETITEMDATA, i, 0);
  if (d == CB_ERR) return FALSE;
  const ProfileCombo* c = ComboOf(nId);
  SheetWorkArea* w = GetSheetWorkArea(pPage);
  if (c && w && i >= w->anColAdjBuiltInCount[c->nCountSlot]) {
    *pValue = static_cast<LONG>(d);
    return TRUE;
  }
  if (!d) return FALSE;
  *pValue = reinterpret_cast<const OptionEntry*>(d)->nValue;
  return TRUE;
}

BOOL SelectedValue(HWND hPage, LPPROPSHEETPAGEW pPage, int nId, LONG* pValue) {
  const LRESULT i = SendDlgItemMessageW(hPage, nId, CB_GETCURSEL, 0, 0);
  return i >= 0 && ItemValue(hPage, pPage, nId, i, pValue);
}

// Stores one control into the settings (per-object scope only).
void Store(HWND hPage, LPPROPSHEETPAGEW pPage, int nId) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!PerObject(p)) return;
  if (nId == kPaper) {
    p->bMatchPaperColor = IsDlgButtonChecked(hPage, kPaper) == BST_CHECKED ? 1 : 0;
    return;
  }
  LONG v = 0;
  if (!SelectedValue(hPage, pPage, nId, &v)) return;
  const LONG object = StoreObject(p);
  SetValue(p, nId, object, static_cast<SHORT>(v));
  if (const ProfileCombo* c = ComboOf(nId)) RebuildRecord(pPage, *c, Record(p, nId, object), v);
}

void Fill(HWND hPage, LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* w = GetSheetWorkArea(pPage);
  for (const ProfileCombo* c : {&kRgbCombo, &kDestCombo, &kSimCombo}) {
    SendDlgItemMessageW(hPage, c->nId, CB_RESETCONTENT, 0, 0);
    const BuiltInOptionTable* t = FindBuiltInOptionTable(c->pszTable);
    for (DWORD i = 0, n = t ? CountOptionRows(t) : 0; i < n; ++i) {
      OptionEntry* row = OptionTableRow(t, i);
      if (reinterpret_cast<const BYTE*>(row)[kDownloadedFlag]) continue;
      WCHAR name[OPTION_NAME_SIZE];
      std::memcpy(name, row->szName, sizeof name);
      name[OPTION_NAME_SIZE - 1] = 0;
      const LRESULT at = SendDlgItemMessageW(hPage, c->nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      if (at >= 0) SendDlgItemMessageW(hPage, c->nId, CB_SETITEMDATA, at, reinterpret_cast<LPARAM>(row));
    }
    if (!w) continue;
    w->anColAdjBuiltInCount[c->nCountSlot] =
        static_cast<LONG>(SendDlgItemMessageW(hPage, c->nId, CB_GETCOUNT, 0, 0));
    // After them the printer-resident profiles of the sheet's working list, each with its value
    // (the list's base plus its index) as item data.
    const auto* list = static_cast<const ResidentProfileEntry*>(w->apWorkingProfiles[c->nWorkingList]);
    for (LONG i = 0; list && i < w->anWorkingProfileCount[c->nWorkingList]; ++i) {
      WCHAR name[RESIDENT_PROFILE_NAME_CHARS];
      std::memcpy(name, list[i].szProfileName, sizeof name);
      name[RESIDENT_PROFILE_NAME_CHARS - 1] = 0;
      const LRESULT at = SendDlgItemMessageW(hPage, c->nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      if (at >= 0) SendDlgItemMessageW(hPage, c->nId, CB_SETITEMDATA, at, c->lListBase + i);
    }
  }
  FillOptionCombo(hPage, kGray, "ColAdj_Simu_CMYKGray");
}

// Whether the Quality page's RGB source list of the object (1 photo, 2 figure, other text) has a
// row of value v.
BOOL QualityPageOffers(LONG lObject, LONG v) {
  const BuiltInOptionTable* t = FindBuiltInOptionTable(lObject == 1   ? "Img_RGBProf"
                                                       : lObject == 2 ? "Graph_RGBProf"
                                                                      : "Text_RGBProf");
  for (DWORD i = 0, n = t ? CountOptionRows(t) : 0; i < n; ++i)
    if (OptionTableRow(t, i)->nValue == v) return TRUE;
  return FALSE;
}

void Select(HWND hPage, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p) return;
  const BYTE scope = p->ColorAdjustMFP.nMatchSettings;
  for (int id : {kRgb, kDest, kSim, kGray}) {
    if (scope == 0) {
      SendDlgItemMessageW(hPage, id, CB_SETCURSEL, 0, 0);
      continue;
    }
    if (scope != 1) continue;
    const LONG want = GetValue(p, id, StoreObject(p));
    const LRESULT n = SendDlgItemMessageW(hPage, id, CB_GETCOUNT, 0, 0);
    LRESULT found = -1;
    for (LRESULT i = 0; i < n && found < 0; ++i) {
      LONG v = 0;
      if (ItemValue(hPage, pPage, id, i, &v) && v == want) found = i;
    }
    // An RGB source the Quality page offers for the object but this list does not ("Same as RGB
    // Source") is kept: the combo shows no item and stores nothing until the user picks one.
    if (found < 0 && id == kRgb && QualityPageOffers(StoreObject(p), want)) {
      SendDlgItemMessageW(hPage, id, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      continue;
    }
    SendDlgItemMessageW(hPage, id, CB_SETCURSEL, found >= 0 ? found : 0, 0);
    // A stored value that no item carries is replaced by the first item's.
    if (found < 0) Store(hPage, pPage, id);
  }
  CheckDlgButton(hPage, kPaper, p->bMatchPaperColor ? BST_CHECKED : BST_UNCHECKED);
}

void OnChange(HWND hPage, LPPROPSHEETPAGEW pPage, int nId) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (PerObject(p)) {
    const LONG object = StoreObject(p);
    const SHORT kept = GetValue(p, nId, object);
    PROFILEINFO* record = Record(p, nId, object);
    BYTE keptRecord[sizeof(PROFILEINFO)] = {};
    if (record) std::memcpy(keptRecord, record, sizeof keptRecord);
    Store(hPage, pPage, nId);
    if (RulesRefused(CheckRules(hPage, static_cast<WORD>(nId)))) {
      SetValue(p, nId, object, kept);
      if (record) std::memcpy(record, keptRecord, sizeof keptRecord);
      Select(hPage, pPage);
    }
    if (GetValue(p, nId, object) != kept) NoteChange(hPage, pPage);
  }
  SwitchColorAdjustPage(GetParent(hPage), pPage);
}

void OnDefault(HWND hPage, LPPROPSHEETPAGEW pPage) {
  FocusDlgItemOnce(hPage, 1032);
  OEMDEV* p = GetSheetOemDev(pPage);
  OEMDEV* d = LoadSheetDefaultOemDev(pPage);
  LONG object = 0;
  BOOL changed = FALSE;
  if (PerObject(p) && d && SelectedObject(pPage, &object)) {
    object = object == 0 || object == 1 ? object : 2;
    for (int id : {kRgb, kDest, kSim}) {
      const SHORT v = GetValue(d, id, object);
      if (GetValue(p, id, object) == v) continue;
      SetValue(p, id, object, v);
      RebuildRecord(pPage, *ComboOf(id), Record(p, id, object), v);
      changed = TRUE;
    }
    for (int id : {kPaper, kGray}) {
      if (GetValue(p, id, object) != GetValue(d, id, object)) changed = TRUE;
      SetValue(p, id, object, GetValue(d, id, object));
    }
  }
  Select(hPage, pPage);
  if (changed) {
    CheckRules(hPage, 0);
    NoteChange(hPage, pPage);
  }
  SwitchColorAdjustPage(hPage, pPage);
}

}  // namespace

void ApplyIccProfPage(HWND hWnd, LPPROPSHEETPAGEW pPage, int nState) {
  for (LONG id : kIcmIcons) ShowIcon(hWnd, static_cast<int>(id), nState == 5);
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  HWND page = w ? w->hColAdjPage189 : nullptr;
  if (!page) return;
  const BOOL perObject = PerObject(GetSheetOemDev(pPage));
  static const int kPairs[][2] = {{2267, 2268}, {2269, 2270}, {2272, 2273}, {2275, 2276}};
  for (const auto& pair : kPairs) {
    const BOOL on = perObject && IsWindowEnabled(GetDlgItem(page, pair[1]));
    EnableWindow(GetDlgItem(page, pair[0]), on);
    EnableWindow(GetDlgItem(page, pair[1]), on);
  }
  EnableWindow(GetDlgItem(page, kPaper), perObject && IsWindowEnabled(GetDlgItem(page, kPaper)));
  EnableWindow(GetDlgItem(page, 1032), perObject);
  DisableWhenLocked(page, pPage, kIcmControls, sizeof kIcmControls / sizeof *kIcmControls);
}

INT_PTR CALLBACK IccProfPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_INITDIALOG) {
    auto* page = reinterpret_cast<LPPROPSHEETPAGEW>(lParam);
    InitPage(hDlg, page, COLADJ_ICM_PAGE_ID, &GetSheetWorkArea(page)->hColAdjPage189, kIcmIcons, 5, FALSE);
    return TRUE;
  }
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  switch (uMsg) {
    case WM_COLADJ_REFRESH:
      if (page) {
        RefreshTexts(hDlg, page, COLADJ_ICM_PAGE_ID, FALSE);
        Fill(hDlg, page);
        Select(hDlg, page);
      }
      return Result(hDlg, 1);
    case WM_COLADJ_APPLY:
      if (page)
        for (int id : {kRgb, kDest, kSim, kPaper, kGray}) Store(hDlg, page, id);
      return Result(hDlg, 1);
    case WM_COMMAND:
      if (!page) return FALSE;
      if (wParam == MAKEWPARAM(1032, BN_CLICKED)) {
        OnDefault(hDlg, page);
        return TRUE;
      }
      for (int id : {kRgb, kDest, kSim, kGray})
        if (wParam == MAKEWPARAM(id, CBN_SELENDOK)) {
          OnChange(hDlg, page, id);
          return Result(hDlg, 1);
        }
      if (wParam == MAKEWPARAM(kPaper, BN_CLICKED)) {
        OnChange(hDlg, page, kPaper);
        return Result(hDlg, 1);
      }
      return FALSE;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      m->itemHeight = 16;
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      for (LONG id : kIcmIcons)
        if (item->CtlID == static_cast<UINT>(id)) {
          ReqDrawStopInfoIcon(hDlg, id, item, InfoIconTable);
          return TRUE;
        }
      // A printer-resident profile has no option row: its name only.
      const ProfileCombo* c = ComboOf(static_cast<int>(item->CtlID));
      SheetWorkArea* w = page ? GetSheetWorkArea(page) : nullptr;
      if (c && w && static_cast<LONG>(item->itemID) >= w->anColAdjBuiltInCount[c->nCountSlot] &&
          item->itemID != static_cast<UINT>(-1)) {
        WCHAR text[RESIDENT_PROFILE_NAME_CHARS + 1] = {};
        SendDlgItemMessageW(hDlg, c->nId, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
        DrawOwnerItemText(item, 0, text);
        return TRUE;
      }
      DrawOptionListItem(hDlg, item);
      return TRUE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      PageHelp(uMsg, wParam, lParam, kIcmHelpIds);
      return FALSE;
    default:
      return FALSE;
  }
}
