// The Overlay Information dialog: the overlay form that a document prints under its pages, the
// pages it applies to and its placement. Host form files (templates 119 and 212, the latter with a
// second form for the pages after the first) come with what the form file's header says and can be
// imported and deleted; forms stored on the printer (template 195) can be deleted, managed in the
// Overlay Form file Management dialog and downloaded with the download tool.
#include "dialogs/overlayinfodlg.h"

#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "colour/dlmanager.h"
#include "dialogs/detailframe.h"
#include "dialogs/itemdrawing.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/dialogstate.h"
#include "framework/helpsupport.h"
#include "framework/pagehooks.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "modeldata/optiontables.h"
#include "modeldata/versions.h"
#include "overlay/checkformfile.h"
#include "overlay/deviceformlist.h"
#include "overlay/formfiledlg.h"
#include "overlay/formlist.h"
#include "pages/overlaypage.h"
#include "pages/pagerefresh.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/sheetdefaults.h"
#include "settings/userkey.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

// Runs one modal dialog over three templates and two kinds of form list, with the capability data
// choosing between host and printer forms. The work area holds pointers to the chosen entries
// while the dialog is open, and CommitFormListSelection turns the rows into positions in OEMDEV.
// The list boxes carry the entries themselves as item data, so an entry must leave the rows and
// the work area when it is freed. Handlers change the settings, run the rules, then refresh the
// controls. Once the stored forms have changed, Cancel can no longer undo everything and closes
// with 1.
constexpr int kSelectGroup = 2122, kFormList = 1326, kImport = 1277, kDelete = 1278, kManage = 1143,
              kDownload = 1210, kEnable2p = 3168, kSecondList = 3169, kInfoLabel = 1435, kInfoEdit = 1436,
              kInfoView = 3170, kPrintGroup = 2123, kPagesLabel = 1271, kPages = 1272, kPlacementLabel = 1274,
              kPlacement = 1275, kDefault = 1032;
constexpr LONG kIconSize = 16;
constexpr WORD kFormIconsId = 482, kFormMasksId = 483;

#define NO_HELP 0xFFFFFFFFu
// Pairs of control id and help topic, read up to the closing pair 0, 0.
const DWORD kOverlayInfoHelpIds[] = {2122, 4052, 1326, 4053, 2123, 4022, 1435,    4100, 1436, 4100, 1437,
                                     4110, 1438, 4120, 1278, 4070, 1277, 4060,    1271, 4030, 1272, 4030,
                                     1274, 4040, 1275, 4040, 1143, 4142, 1210,    4144, 1032, 4130, 3168,
                                     4150, 3169, 4054, 3170, 4101, 1069, NO_HELP, 0,    0};
// Controls switched off on a sheet that may not edit document settings. The loops over it stop at
// the zero.
const int kOverlayInfoLockedIds[] = {2122, 1326, 1435, 1436, 1437, 1438, 1278, 1277,
                                     2123, 1271, 1272, 1274, 1275, 1032, 0};

// Each open dialog's own data: its tooltip window and the page window that opened it.
struct OverlayInfoState {
  // Created in Init and destroyed in WM_DESTROY, which also clears it so that later rule checks
  // get null.
  HWND hTip;
  // Borrowed from the opener and never destroyed here. It is used to reach the page's own form
  // list.
  HWND hPage;
};

// The page window OpenOverlayInfoDlg is opening a dialog for, until the dialog takes it.
thread_local HWND t_hOpeningPage = nullptr;

HWND TipOf(HWND hDlg) {
  // The state exists from Init until WM_NCDESTROY. Outside that time the result is null, and so it
  // is after the tooltip window has been destroyed.
  const OverlayInfoState* state = FindDialogState<OverlayInfoState>(hDlg);
  return state ? state->hTip : nullptr;
}
HWND InfoPageOf(HWND hDlg) {
  const OverlayInfoState* state = FindDialogState<OverlayInfoState>(hDlg);
  return state ? state->hPage : nullptr;
}

// The page's own form list still holds the entry as item data while the dialog runs: the row
// forgets it before the entry is freed, so that a repaint of the page meanwhile reads nothing.
void ForgetOnPage(HWND hDlg, const void* pEntry) {
  // The page's list has the same control id as the one in this dialog, so the lookup must start
  // from the page window. Without a page window there is nothing to forget.
  HWND hList = InfoPageOf(hDlg) ? GetDlgItem(InfoPageOf(hDlg), 1326) : nullptr;
  if (!hList) return;
  // When the count fails it is LB_ERR, -1, and the loop does not run.
  const LRESULT n = SendMessageW(hList, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i)
    if (SendMessageW(hList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == reinterpret_cast<LRESULT>(pEntry))
      SendMessageW(hList, LB_SETITEMDATA, static_cast<WPARAM>(i), 0);
}

// Every row of the page's form list forgets its entry (the sheet's list was rebuilt).
void ForgetAllOnPage(HWND hDlg) {
  // Used when the old entries cannot be told apart any more because the whole list was replaced;
  // for a single deleted entry ForgetOnPage is enough.
  HWND hList = InfoPageOf(hDlg) ? GetDlgItem(InfoPageOf(hDlg), 1326) : nullptr;
  if (!hList) return;
  const LRESULT n = SendMessageW(hList, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) SendMessageW(hList, LB_SETITEMDATA, static_cast<WPARAM>(i), 0);
}

// The labels of the information, replaced by the model's texts when it has them.
struct InfoLabel {
  // Compared with the key of the model's text rows in Label.
  const char* pszKey;
  const char16_t* pszBuiltIn;
};
const InfoLabel kLabels[] = {
    {"OvlInfo_FormName", u"Overlay Name:"},   {"OvlInfo_FileName", u"File Name:"},
    {"OvlInfo_Folder", u"Folder:"},           {"OvlInfo_Paper", u"Paper Size:"},
    {"OvlInfo_Orientation", u"Orientation:"}, {"OvlInfo_Color", u"Color:"},
    {"OvlInfo_Resolution", u"Resolution:"},   {"OvlInfo_FirstPage", u"FirstPage"},
    {"OvlInfo_OtherPages", u"OtherPages"},
};
// The values index kLabels and also FormValues::v for the first seven, so the three orders must
// change together.
enum LabelIndex { L_FORM, L_FILE, L_FOLDER, L_PAPER, L_ORIENT, L_COLOR, L_RES, L_FIRST, L_OTHER };

void Label(int i, LPWSTR pszOut, int cchOut) {
  // The built-in text goes in first, so the caller has a usable label whichever way the search
  // below ends.
  lstrcpynW(pszOut, kLabels[i].pszBuiltIn, cchOut);
  if (const DispStringRow* rows = FindDialogDispStringsBySection("Dlg_OverlayInfo")) {
    // The row after the head is the first one tried. A row ends the block only when it has neither
    // a control id nor a key, so rows with a key alone are still searched.
    for (const DispStringRow* p = rows + 1; p->alControlIds[0] || p->szKey[0]; ++p)
      if (std::strncmp(p->szKey, kLabels[i].pszKey, sizeof p->szKey) == 0 && p->szText[0]) {
        WCHAR text[DISP_STRING_TEXT];
        // The text is copied and terminated before use, since it may fill its field without a
        // closing zero.
        std::memcpy(text, p->szText, sizeof text);
        text[DISP_STRING_TEXT - 1] = 0;
        // A model text is cut to 63 characters and the zero even when the caller's buffer is
        // larger.
        lstrcpynW(pszOut, text, cchOut < 64 ? cchOut : 64);
        return;
      }
  }
}

LPPROPSHEETPAGEW Page(HWND hDlg) {
  // Null until Init stores the page. Oem and Work pass that null on, which is why their callers
  // test the result.
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}
OEMDEV* Oem(HWND hDlg) {
  LPPROPSHEETPAGEW p = Page(hDlg);
  return p ? GetSheetOemDev(p) : nullptr;
}
SheetWorkArea* Work(HWND hDlg) {
  LPPROPSHEETPAGEW p = Page(hDlg);
  return p ? GetSheetWorkArea(p) : nullptr;
}
bool Has(HWND hDlg, int id) {
  // The templates carry different controls, so the presence of a control tells the shared code
  // which layout it is working on.
  return GetDlgItem(hDlg, id) != nullptr;
}
void EnableItem(HWND hDlg, int id, bool on) {
  if (HWND h = GetDlgItem(hDlg, id)) EnableWindow(h, on ? TRUE : FALSE);
}

bool IsHostModel() {
  // Types 1 and 2 print host form files. Any other type, or no capability data, means forms stored
  // on the printer, and the item data and selected pointers then refer to DeviceFormEntry instead
  // of FormListEntry.
  return g_pCmnDevCap && (g_pCmnDevCap->Overlay_DlgType == 1 || g_pCmnDevCap->Overlay_DlgType == 2);
}
bool ShowsColour() {
  return g_pCmnDevCap && g_pCmnDevCap->OverlayInfoColor == 1;
}
bool HasSharedIcons() {
  return g_pCmnDevCap && g_pCmnDevCap->Overlay_Shared == 1;
}
LONG TemplateId() {
  if (!IsHostModel()) return OVERLAY_INFO_DEVICE_DLG_ID;
  // Reading the capability data needs no further null test, because IsHostModel is true only when
  // it is there.
  return g_pCmnDevCap->SoftOverlay_DlgType == 2 ? OVERLAY_INFO_2P_DLG_ID : OVERLAY_INFO_DLG_ID;
}
LONG HookId() {
  // Both host templates report the same id to the device hook, so a hook cannot tell them apart by
  // the id.
  return IsHostModel() ? OVERLAY_INFO_DLG_ID : OVERLAY_INFO_DEVICE_DLG_ID;
}

// The work area's pointer slots lie in a packed record: copied in and out.
void* Selected(HWND hDlg) {
  // The result points to an entry owned by the sheet's list. Its type follows IsHostModel, so
  // check the model before casting.
  void* p = nullptr;
  if (SheetWorkArea* w = Work(hDlg)) std::memcpy(&p, &w->pSelectedOverlayForm, sizeof p);
  return p;
}
void* SecondSelected(HWND hDlg) {
  void* p = nullptr;
  if (SheetWorkArea* w = Work(hDlg)) std::memcpy(&p, &w->pSecondPageOverlayForm, sizeof p);
  return p;
}
void SetSelected(HWND hDlg, void* p) {
  if (SheetWorkArea* w = Work(hDlg)) std::memcpy(&w->pSelectedOverlayForm, &p, sizeof p);
}
void SetSecondSelected(HWND hDlg, void* p) {
  if (SheetWorkArea* w = Work(hDlg)) std::memcpy(&w->pSecondPageOverlayForm, &p, sizeof p);
}
void SetFormsChanged(HWND hDlg, DWORD v) {
  // Set to 1 once the stored list may differ from what it was at opening. OnCancel reads it to
  // choose between a full and a partial restore.
  if (SheetWorkArea* w = Work(hDlg)) std::memcpy(&w->OverlayFormsChanged, &v, sizeof v);
}
bool FormsChanged(HWND hDlg) {
  DWORD v = 0;
  if (SheetWorkArea* w = Work(hDlg)) std::memcpy(&v, &w->OverlayFormsChanged, sizeof v);
  return v != 0;
}
FormList* HostList(HWND hDlg) {
  SheetWorkArea* w = Work(hDlg);
  return w ? w->pFormList : nullptr;
}
DeviceFormList* DeviceList(HWND hDlg) {
  SheetWorkArea* w = Work(hDlg);
  return w ? w->pDeviceFormList : nullptr;
}

LONG Constraints(HWND hDlg, int nId) {
  // An id of 0 runs the rules without naming a changed control.
  return CheckPageRules(hDlg, TipOf(hDlg), static_cast<WORD>(nId));
}
// The property sheet that owns the dialog is told that settings changed, and the Easy Set marked.
void Report(HWND hDlg) {
  // The owner can itself be a child window, such as the page, so the loop climbs to the first
  // window without WS_CHILD before sending.
  HWND hOwner = GetWindow(hDlg, GW_OWNER);
  while (hOwner && (GetWindowLongW(hOwner, GWL_STYLE) & WS_CHILD)) hOwner = GetParent(hOwner);
  if (hOwner) SendMessageW(hOwner, PSM_CHANGED, reinterpret_cast<WPARAM>(hDlg), 0);
  MarkEasySetModified(hDlg, Oem(hDlg));
}

LONG ListCount(HWND hDlg, int id) {
  const LRESULT n = SendDlgItemMessageW(hDlg, id, LB_GETCOUNT, 0, 0);
  // An error counts as an empty list, which spares the callers a separate test.
  return n == LB_ERR ? 0 : static_cast<LONG>(n);
}
LONG ListSel(HWND hDlg, int id) {
  // A missing list and a list without a selection both give -1, the value OEMDEV stores for no
  // form.
  if (!Has(hDlg, id)) return -1;
  const LRESULT n = SendDlgItemMessageW(hDlg, id, LB_GETCURSEL, 0, 0);
  return n == LB_ERR ? -1 : static_cast<LONG>(n);
}
void* ListData(HWND hDlg, int id, LONG row) {
  const LRESULT d = SendDlgItemMessageW(hDlg, id, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
  // Null stands for a failed read as well as for a row whose item data was cleared.
  return d == LB_ERR ? nullptr : reinterpret_cast<void*>(d);
}
void SelectRowOf(HWND hDlg, int id, const void* pData) {
  if (!Has(hDlg, id)) return;
  // A null pointer or an entry that is not listed leaves -1, and LB_SETCURSEL with -1 removes the
  // selection.
  LONG found = -1;
  for (LONG i = 0, n = ListCount(hDlg, id); pData && i < n && found < 0; ++i)
    if (ListData(hDlg, id, i) == pData) found = i;
  SendDlgItemMessageW(hDlg, id, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

// The parts of a form file's path and header as the dialog shows them.
LPCWSTR FileOf(LPCWSTR pszPath) {
  LPCWSTR f = pszPath;
  // The last separator wins and a colon counts as one, so C:\forms\a.bin and C:a.bin both give
  // a.bin. The result points into the given path and lives as long as it does.
  for (LPCWSTR p = pszPath; *p; ++p)
    if (*p == u'\\' || *p == u'/' || *p == u':') f = p + 1;
  return f;
}
void FolderOf(LPCWSTR pszPath, LPWSTR pszOut, int cchOut) {
  const int n = static_cast<int>(FileOf(pszPath) - pszPath);
  int keep = n;
  // One closing slash is dropped but a colon stays. For C:\forms\a.bin the file starts at 9, keep
  // becomes 8 and the folder is C:\forms.
  if (keep > 0 && (pszPath[keep - 1] == u'\\' || pszPath[keep - 1] == u'/')) --keep;
  // A folder too long for the buffer is cut, leaving room for the zero.
  if (keep >= cchOut) keep = cchOut - 1;
  std::memcpy(pszOut, pszPath, static_cast<size_t>(keep) * sizeof(WCHAR));
  pszOut[keep] = 0;
}
void FormNameOf(const FormFileHeader& h, LPWSTR pszOut) {
  pszOut[0] = 0;
  // The ANSI name takes precedence and the wide one is used when it is empty. The output buffer
  // must hold 64 characters, whatever the length of the name.
  if (h.szFormName[0]) {
    CHAR sz[65] = {};
    // The 64 bytes in the header may lack a closing zero; the 65th byte of the buffer supplies it.
    std::memcpy(sz, h.szFormName, 64);
    MultiByteToWideChar(CP_ACP, 0, sz, -1, pszOut, 64);
  } else {
    std::memcpy(pszOut, h.wszFormName, 64 * sizeof(WCHAR));
  }
  pszOut[63] = 0;
}
void PaperNameOf(LONG lWidth, LONG lLength, LPWSTR pszOut, int cchOut) {
  pszOut[0] = 0;
  const auto* rows = g_pCmnDevCap ? static_cast<const PaperSizeEntry*>(g_pCmnDevCap->pPaperSize) : nullptr;
  if (!rows) return;
  const PaperSizeEntry* user = nullptr;
  for (const PaperSizeEntry* r = rows; r->szKeyword[0]; ++r) {
    // 256 is DMPAPER_USER. The first such row is kept as the fallback and is not compared, as a
    // custom size has no fixed dimensions to match.
    if (r->nPaperId == 256) {
      if (!user) user = r;
      continue;
    }
    // Width and length must both match exactly and are not swapped: a form of 2970 by 2100 does
    // not match a row of 2100 by 2970.
    if (r->lWidth == lWidth && r->lLength == lLength) {
      WCHAR name[OPTION_NAME_SIZE + 1] = {};
      std::memcpy(name, r->szName, sizeof r->szName);
      lstrcpynW(pszOut, name, cchOut);
      return;
    }
  }
  if (user) {
    WCHAR name[OPTION_NAME_SIZE + 1] = {};
    std::memcpy(name, user->szName, sizeof user->szName);
    lstrcpynW(pszOut, name, cchOut);
  }
}

// The values of a form: form name, file, folder, paper, orientation, colour, resolution.
struct FormValues {
  // Filled in the order of LabelIndex, from L_FORM at 0 to L_RES at 6, so that one index picks
  // both label and value.
  WCHAR v[7][300];
};
void ValuesOf(const FormListEntry* e, FormValues* out) {
  std::memset(out, 0, sizeof *out);
  FormFileHeader h;
  std::memset(&h, 0, sizeof h);
  // A failed read may leave the header half filled, so it is cleared again. File name and folder
  // come from the path and are shown all the same.
  if (!ReadFormFileHeader(e->pszPath, &h)) std::memset(&h, 0, sizeof h);
  FormNameOf(h, out->v[0]);
  lstrcpynW(out->v[1], FileOf(e->pszPath), 300);
  FolderOf(e->pszPath, out->v[2], 300);
  PaperNameOf(h.lWidth, h.lLength, out->v[3], 300);
  lstrcpyW(out->v[4], h.wOrientation == 1 ? u"Portrait" : h.wOrientation == 2 ? u"Landscape" : u"");
  lstrcpyW(out->v[5], h.wColor == 1 ? u"Grayscale" : h.wColor == 2 ? u"Color" : u"");
  wsprintfW(out->v[6], u"%u dpi", static_cast<unsigned>(h.wResolution));
}

// The row text of a host form and of a device form.
void HostRowText(const FormListEntry* e, LPWSTR pszOut, int cchOut) {
  WCHAR form[64];
  // The name comes from the header kept in the entry, so filling the lists does not open the form
  // files; ValuesOf does read the file.
  FormNameOf(e->Header, form);
  if (form[0])
    FormatText(pszOut, static_cast<size_t>(cchOut), u"%s (%s)", FileOf(e->pszPath), form);
  else
    lstrcpynW(pszOut, FileOf(e->pszPath), cchOut);
}
void DeviceRowText(const DeviceFormEntry* e, LPWSTR pszOut, int cchOut) {
  WCHAR name[64] = {}, form[80] = {}, location[80] = {};
  // The size passed is one less than the buffer, which starts zeroed, so the text stays terminated
  // even when the name does not fit.
  MultiByteToWideChar(CP_ACP, 0, e->szName, -1, name, 63);
  MultiByteToWideChar(CP_ACP, 0, e->szFormName, -1, form, 79);
  GetOvlLocationName(e->lLocation, location, 80);
  if (form[0])
    FormatText(pszOut, static_cast<size_t>(cchOut), u"%s (%s) %s", name, form, location);
  else
    FormatText(pszOut, static_cast<size_t>(cchOut), u"%s %s", name, location);
}

void AddRow(HWND hList, LPCWSTR pszText, void* pData) {
  const LRESULT row = SendMessageW(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszText));
  // A failed add returns a negative value, and there is then no row to attach the entry to.
  if (row >= 0)
    SendMessageW(hList, LB_SETITEMDATA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(pData));
}

void FillHostFormLists(HWND hDlg) {
  FormList* list = HostList(hDlg);
  // Both lists get the same rows in the same order. OnDelete relies on this when it removes one
  // row number from both, and the stored positions count in this order as well.
  for (int id : {kFormList, kSecondList}) {
    HWND hList = GetDlgItem(hDlg, id);
    if (!hList) continue;
    // Drawing is off while the rows are replaced, so the list does not flicker. The repaint must
    // be asked for afterwards.
    SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hList, LB_RESETCONTENT, 0, 0);
    // Shared forms come before own forms, so an own form added at the end of its list also becomes
    // the last row, which OnImport uses.
    for (FormListEntry* head : {GetSharedFormListHead(list), GetFormListHead(list)})
      for (FormListEntry* e = head; e; e = e->pNext) {
        WCHAR text[400];
        HostRowText(e, text, 400);
        AddRow(hList, text, e);
      }
    SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hList, nullptr, TRUE);
  }
}

void FillDeviceFormList(HWND hDlg) {
  HWND hList = GetDlgItem(hDlg, kFormList);
  if (!hList) return;
  SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
  SendMessageW(hList, LB_RESETCONTENT, 0, 0);
  for (DeviceFormEntry* e = GetDeviceFormListHead(DeviceList(hDlg)); e; e = e->pNext) {
    // Unregistered entries get no row, so a row number is not the entry's place in the linked
    // list. Use the item data to get from a row to its entry.
    if (!e->bRegistered) continue;
    WCHAR text[300];
    DeviceRowText(e, text, 300);
    AddRow(hList, text, e);
  }
  SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hList, nullptr, TRUE);
}

const OptionEntry* Row(const BuiltInOptionTable* t, DWORD i) {
  // The bounds test lets callers count upwards without knowing the table's size; past the end they
  // get null.
  return t && t->pRows && i < t->dwCapacity ? OptionTableRow(t, i) : nullptr;
}
WCHAR* RowName(const OptionEntry* row, WCHAR (&out)[OPTION_NAME_SIZE + 1]) {
  std::memset(out, 0, sizeof out);
  // The buffer is one character longer than the name field and zeroed first, so a name that fills
  // its field is still terminated.
  std::memcpy(out, row->szName, sizeof row->szName);
  return out;
}
const OptionEntry* RowByKeyword(const char* pszTable, const char* pszKeyword) {
  const BuiltInOptionTable* t = FindBuiltInOptionTable(pszTable);
  for (DWORD i = 0;; ++i) {
    const OptionEntry* r = Row(t, i);
    // The search ends at the first empty keyword or at the table's capacity, whichever comes
    // first.
    if (!r || !r->szKeyword[0]) return nullptr;
    if (lstrcmpiA(r->szKeyword, pszKeyword) == 0) return r;
  }
}

void FillCombo(HWND hDlg, int id, const char* pszTable, bool stopAtIdZero) {
  HWND hCombo = GetDlgItem(hDlg, id);
  if (!hCombo) return;
  // Emptying the combo also drops its selection, so a refill has to be followed by a select call,
  // as the callers do.
  SendMessageW(hCombo, CB_RESETCONTENT, 0, 0);
  const BuiltInOptionTable* t = FindBuiltInOptionTable(pszTable);
  for (DWORD i = 0;; ++i) {
    const OptionEntry* r = Row(t, i);
    // For the pages table a row with value 0 ends the list too; the placement table may hold a
    // selectable row with value 0.
    if (!r || !r->szKeyword[0] || (stopAtIdZero && r->nValue == 0)) break;
    WCHAR name[OPTION_NAME_SIZE + 1];
    const LRESULT item = SendMessageW(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(RowName(r, name)));
    // The item data is the table row itself, not a copy, so drawing sees the row's current rule
    // state.
    if (item >= 0)
      SendMessageW(hCombo, CB_SETITEMDATA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(r));
  }
}
void FillOverlayPagesCombo(HWND hDlg) {
  FillCombo(hDlg, kPages, "Ovl_Pages", true);
}
void FillOverlayPlacementCombo(HWND hDlg) {
  FillCombo(hDlg, kPlacement, "Ovl_Placement", false);
}
const OptionEntry* ComboRow(HWND hDlg, int id, LONG item) {
  const LRESULT d = SendDlgItemMessageW(hDlg, id, CB_GETITEMDATA, static_cast<WPARAM>(item), 0);
  return d == CB_ERR ? nullptr : reinterpret_cast<const OptionEntry*>(d);
}
void SelectComboById(HWND hDlg, int id, LONG value) {
  if (!Has(hDlg, id)) return;
  // A value without a row clears the selection. CommitCombo then reports FALSE, and OK does not
  // close the dialog until a row is chosen.
  LONG found = -1;
  const LONG n = static_cast<LONG>(SendDlgItemMessageW(hDlg, id, CB_GETCOUNT, 0, 0));
  for (LONG i = 0; i < n && found < 0; ++i)
    if (const OptionEntry* r = ComboRow(hDlg, id, i); r && r->nValue == value) found = i;
  SendDlgItemMessageW(hDlg, id, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
}
void SelectOverlayPagesCombo(HWND hDlg) {
  if (OEMDEV* o = Oem(hDlg)) SelectComboById(hDlg, kPages, o->nOverlay);
}
void SelectOverlayPlacementCombo(HWND hDlg) {
  if (OEMDEV* o = Oem(hDlg)) SelectComboById(hDlg, kPlacement, o->nFormLaying);
}
// FALSE when the combo has no selection.
BOOL CommitCombo(HWND hDlg, int id, BYTE* pField) {
  const LRESULT sel = SendDlgItemMessageW(hDlg, id, CB_GETCURSEL, 0, 0);
  const OptionEntry* r = sel == CB_ERR ? nullptr : ComboRow(hDlg, id, static_cast<LONG>(sel));
  // Without a selected row the field keeps its old value.
  if (!r) return FALSE;
  *pField = static_cast<BYTE>(r->nValue & 0xFF);
  return TRUE;
}
BOOL CommitOverlayPagesCombo(HWND hDlg) {
  OEMDEV* o = Oem(hDlg);
  return o && CommitCombo(hDlg, kPages, &o->nOverlay);
}
BOOL CommitOverlayPlacementCombo(HWND hDlg) {
  OEMDEV* o = Oem(hDlg);
  return o && CommitCombo(hDlg, kPlacement, &o->nFormLaying);
}

void ShowEnable2pCheck(HWND hDlg) {
  if (OEMDEV* o = Oem(hDlg); o && Has(hDlg, kEnable2p))
    CheckDlgButton(hDlg, kEnable2p, o->bEnable2p ? BST_CHECKED : BST_UNCHECKED);
}
void CommitEnable2pCheck(HWND hDlg) {
  if (OEMDEV* o = Oem(hDlg)) o->bEnable2p = IsDlgButtonChecked(hDlg, kEnable2p) == BST_CHECKED ? 1 : 0;
}
void SelectFormListRows(HWND hDlg) {
  // Rows are found by entry pointer, not by stored position, so this works after a refill that has
  // moved the rows.
  SelectRowOf(hDlg, kFormList, Selected(hDlg));
  SelectRowOf(hDlg, kSecondList, SecondSelected(hDlg));
  ShowEnable2pCheck(hDlg);
}

void CommitFormListSelection(HWND hDlg) {
  OEMDEV* o = Oem(hDlg);
  if (!o) return;
  // The position is the row number, or -1 when nothing is selected.
  o->nFormListPos = static_cast<SHORT>(ListSel(hDlg, kFormList));
  if (!Has(hDlg, kSecondList)) return;
  o->nFormListPos2p = static_cast<SHORT>(ListSel(hDlg, kSecondList));
  // Without a second form the second-page option cannot stand. It is switched off first, the rules
  // run on that state, and the check box and the pages list are then brought in line.
  if (o->nFormListPos2p == -1) {
    o->bEnable2p = 0;
    Constraints(hDlg, 0);
    ShowEnable2pCheck(hDlg);
    FillOverlayPagesCombo(hDlg);
    SelectOverlayPagesCombo(hDlg);
  }
}

bool IsSharedForm(const void* p) {
  // The model test comes before the read because on other models the pointer is a DeviceFormEntry,
  // which must not be read through this cast.
  return p && IsHostModel() && static_cast<const FormListEntry*>(p)->bShared == 1;
}

void UpdateOverlayInfoControls(HWND hDlg) {
  const bool rows = ListCount(hDlg, kFormList) > 0;
  for (int id : {kSelectGroup, kFormList, kPagesLabel, kPages, kPlacementLabel, kPlacement})
    EnableItem(hDlg, id, rows);
  // A shared form cannot be deleted from here, so the button follows the selected entry and not
  // just the row count.
  EnableItem(hDlg, kDelete, rows && !IsSharedForm(Selected(hDlg)));
  if (Has(hDlg, kSecondList)) {
    EnableItem(hDlg, kEnable2p, rows);
    EnableItem(hDlg, kSecondList, rows && IsDlgButtonChecked(hDlg, kEnable2p) == BST_CHECKED);
  }
  // A sheet that may not change document settings keeps its locked controls off.
  if (Page(hDlg) && !CanEditDocSettings(Page(hDlg)))
    for (const int* p = kOverlayInfoLockedIds; *p; ++p) EnableItem(hDlg, *p, false);
}

// The lines of the information edit (template 119).
void FillInfoEdit(HWND hDlg) {
  SetDlgItemTextW(hDlg, kInfoEdit, u"");
  const auto* e = static_cast<const FormListEntry*>(Selected(hDlg));
  if (!e) return;
  FormValues v;
  ValuesOf(e, &v);
  static const int order[] = {L_FORM, L_FILE, L_FOLDER, L_PAPER, L_ORIENT, L_COLOR, L_RES};
  WCHAR text[4096] = {};
  size_t used = 0;
  for (int i = 0; i < 7; ++i) {
    // The index i still advances when the colour is skipped, so the resolution keeps its own value
    // at 6.
    if (order[i] == L_COLOR && !ShowsColour()) continue;
    WCHAR label[64];
    Label(order[i], label, 64);
    WCHAR line[420];
    // Label and value are parted by a tab that lines up at the stop set in SetTabStop. The folder
    // is followed by an empty line, which parts the file's place from the form's properties.
    FormatText(line, 420, u"%s\t%s\r\n%s", label, v.v[i], order[i] == L_FOLDER ? u"\r\n" : u"");
    const size_t n = static_cast<size_t>(lstrlenW(line));
    // The text stops at a whole line when the next one would not fit with its zero.
    if (used + n + 1 > sizeof text / sizeof text[0]) break;
    std::memcpy(text + used, line, n * sizeof(WCHAR));
    used += n;
  }
  text[used] = 0;
  SetDlgItemTextW(hDlg, kInfoEdit, text);
}

LONG WidestLabel(HDC hdc) {
  LONG w = 0;
  // Covers the labels that can be shown, so that the tab stop and the label column fit the longest
  // of them, model texts included. The width is measured in whatever font the caller's device
  // context holds.
  for (int i : {L_FORM, L_FILE, L_FOLDER, L_PAPER, L_ORIENT, L_COLOR, L_RES}) {
    if (i == L_COLOR && !ShowsColour()) continue;
    WCHAR label[64];
    Label(i, label, 64);
    SIZE sz = {};
    GetTextExtentPoint32W(hdc, label, lstrlenW(label), &sz);
    if (sz.cx > w) w = sz.cx;
  }
  return w;
}

void SetColumnTitle(HWND hView, int col, LPCWSTR pszTitle) {
  LVCOLUMNW c = {};
  c.mask = LVCF_TEXT;
  // The message takes a non-const pointer but only reads the text when setting a title.
  c.pszText = const_cast<LPWSTR>(pszTitle);
  SendMessageW(hView, LVM_SETCOLUMNW, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&c));
}
int ColumnWidth(HWND hView, int col) {
  return static_cast<int>(SendMessageW(hView, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(col), 0));
}

// The information table (template 212): the labels, the first form and, with the second-page
// form on, the second.
void FillInfoView(HWND hDlg) {
  HWND hView = GetDlgItem(hDlg, kInfoView);
  OEMDEV* o = Oem(hDlg);
  if (!hView || !o) return;
  Constraints(hDlg, 0);
  SendMessageW(hView, LVM_DELETEALLITEMS, 0, 0);
  HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hView, LVM_GETHEADER, 0, 0));
  const auto* first = static_cast<const FormListEntry*>(Selected(hDlg));
  if (!first) {
    // Deleting column 0 until it fails removes all columns. The next call with a form finds an
    // empty header and builds them again.
    while (SendMessageW(hView, LVM_DELETECOLUMN, 0, 0)) {
    }
    if (hHeader) ShowWindow(hHeader, SW_HIDE);
    ShowScrollBar(hView, SB_HORZ, FALSE);
    return;
  }
  RECT rc = {};
  GetClientRect(hView, &rc);
  const int client = rc.right - rc.left;
  // The columns are built once and kept, so a refill replaces only the rows and adjusts the
  // widths.
  if (!hHeader || SendMessageW(hHeader, HDM_GETITEMCOUNT, 0, 0) <= 0) {
    HDC hdc = GetDC(hView);
    HFONT hFont = reinterpret_cast<HFONT>(SendMessageW(hView, WM_GETFONT, 0, 0));
    // A fresh device context does not have the view's font selected, so it is selected for
    // measuring and put back before the context is released.
    HGDIOBJ old = hFont ? SelectObject(hdc, hFont) : nullptr;
    const int w = static_cast<int>(WidestLabel(hdc));
    if (old) SelectObject(hdc, old);
    ReleaseDC(hView, hdc);
    for (int col = 0; col < 3; ++col) {
      LVCOLUMNW c = {};
      c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
      c.fmt = LVCFMT_LEFT;
      // The label column takes its own width and the other two share the rest: with 400 pixels and
      // labels of 100, each value column gets 150.
      c.cx = col == 0 ? w : (client - w) / 2;
      c.pszText = const_cast<LPWSTR>(u"");
      c.iSubItem = col;
      SendMessageW(hView, LVM_INSERTCOLUMNW, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&c));
    }
    hHeader = reinterpret_cast<HWND>(SendMessageW(hView, LVM_GETHEADER, 0, 0));
  }
  if (hHeader) ShowWindow(hHeader, SW_SHOW);
  const int w0 = ColumnWidth(hView, 0);
  // The check box is read after the rules at the top have run, and it decides the widths, the
  // titles and whether the second form is shown.
  const bool twoPages = IsDlgButtonChecked(hDlg, kEnable2p) == BST_CHECKED;
  if (twoPages) {
    SendMessageW(hView, LVM_SETCOLUMNWIDTH, 1, (client - w0) / 2);
    SendMessageW(hView, LVM_SETCOLUMNWIDTH, 2, (client - w0) / 2);
  } else {
    // With one form its column takes all the space, 300 of 400 pixels beside a label column of
    // 100, and the third column shrinks to 0 instead of being deleted.
    SendMessageW(hView, LVM_SETCOLUMNWIDTH, 1, client - w0);
    SendMessageW(hView, LVM_SETCOLUMNWIDTH, 2, 0);
  }
  EnableItem(hDlg, kDelete, ListCount(hDlg, kFormList) > 0 && !IsSharedForm(first));
  // Column titles: the chosen Pages row, the first-page and other-pages labels.
  WCHAR title[OPTION_NAME_SIZE + 1] = {};
  const LRESULT sel = SendDlgItemMessageW(hDlg, kPages, CB_GETCURSEL, 0, 0);
  if (const OptionEntry* r = sel == CB_ERR ? nullptr : ComboRow(hDlg, kPages, static_cast<LONG>(sel))) {
    const OptionEntry* shown = r;
    // The first-page row is titled with the name of another row of the table, as
    // DrawOverlayPagesItem also does. If that row is missing the title stays empty.
    if (lstrcmpiA(r->szKeyword, "Ovl_FirstPage") == 0) shown = RowByKeyword("Ovl_Pages", "Ovl_FirstPageOnly");
    if (shown) RowName(shown, title);
    // With all pages chosen and a second form in use, the first form covers just the first page,
    // so its column gets that label instead of the row's name.
    if (lstrcmpiA(r->szKeyword, "Ovl_AllPage") == 0 && twoPages) Label(L_FIRST, title, OPTION_NAME_SIZE + 1);
  }
  SetColumnTitle(hView, 1, title);
  WCHAR other[64] = {};
  if (twoPages) Label(L_OTHER, other, 64);
  SetColumnTitle(hView, 2, other);
  FormValues v1, v2;
  ValuesOf(first, &v1);
  const auto* second = static_cast<const FormListEntry*>(SecondSelected(hDlg));
  // The check box alone is not enough. Without a second entry its column stays empty, and v2 is
  // neither filled nor read.
  const bool withSecond = twoPages && second;
  if (withSecond) ValuesOf(second, &v2);
  static const int order[] = {L_FORM, L_FILE, L_FOLDER, L_PAPER, L_ORIENT, L_COLOR, L_RES};
  int row = 0;
  for (int i = 0; i < 7; ++i) {
    if (order[i] == L_COLOR && !ShowsColour()) continue;
    WCHAR label[64];
    Label(order[i], label, 64);
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = label;
    const int at = static_cast<int>(SendMessageW(hView, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    // A failed insert has no row to write to, and row is not advanced, so the next label takes the
    // same place.
    if (at < 0) continue;
    LVITEMW sub = {};
    sub.iSubItem = 1;
    sub.pszText = v1.v[i];
    SendMessageW(hView, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
    if (withSecond) {
      sub.iSubItem = 2;
      sub.pszText = v2.v[i];
      SendMessageW(hView, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
    }
    ++row;
  }
  if (row == 0)
    ShowScrollBar(hView, SB_HORZ, FALSE);
  else
    SendMessageW(hView, LVM_ENSUREVISIBLE, 0, FALSE);
}

void UpdateOverlayFormInfo(HWND hDlg) {
  // Which of the two is filled depends on the template's controls. On a template with neither,
  // nothing happens.
  if (Has(hDlg, kInfoEdit)) FillInfoEdit(hDlg);
  if (Has(hDlg, kInfoView)) FillInfoView(hDlg);
}

// The selected host form of the stored list must be there and be a form file; else the first
// own form is taken, or the overlay switched off.
void CheckSelectedHostForm(HWND hDlg) {
  OEMDEV* o = Oem(hDlg);
  FormList* list = HostList(hDlg);
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (!o || !list || !page) return;
  WCHAR path[FORM_LIST_VALUE_CHARS + 1] = {};
  // The position must lead to a path in the printer's stored list, and the file there must have a
  // readable header. If either fails, the settings are changed below.
  FormFileHeader h;
  const bool usable =
      GetFormPathByIndex(GetSheetPrinter(page), o->nFormListPos, path, FORM_LIST_VALUE_CHARS + 1) &&
      ReadFormFileHeader(path, &h);
  if (!usable) {
    const BYTE oldOverlay = o->bOverlay;
    const SHORT oldPos = o->nFormListPos;
    if (GetFormListHead(list)) {
      o->nFormListPos = 0;
    } else {
      o->bOverlay = 0;
      o->nFormListPos = -1;
    }
    // The sheet hears of a change only when one was made, so opening the dialog with a usable form
    // does not mark the sheet as changed.
    if (o->bOverlay != oldOverlay || o->nFormListPos != oldPos) Report(hDlg);
  }
  SaveFormList(list);
}

void SetTabStop(HWND hDlg) {
  HWND hEdit = GetDlgItem(hDlg, kInfoEdit);
  if (!hEdit) return;
  HDC hdc = GetDC(hEdit);
  const LONG w = WidestLabel(hdc);
  ReleaseDC(hEdit, hdc);
  LONG base = LOWORD(GetDialogBaseUnits());
  if (base == 0) base = 1;
  // Tab stops count in quarters of the average character width. Labels 96 pixels wide with a base
  // of 8 give 96 * 4 / 8 + 4 = 52, where the last 4 is a gap of one character.
  INT stop = static_cast<INT>(w * 4 / base + 4);
  SendMessageW(hEdit, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
}

void Init(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Must come first: Oem and Work find the settings through this page pointer, and the snapshot
  // below already needs it.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  if (GetWindowLongPtrW(hDlg, GWLP_ID) == 0) SetWindowLongPtrW(hDlg, GWLP_ID, TemplateId());
  // The snapshot is taken before CheckSelectedHostForm and the rules can change the settings, so
  // that Cancel undoes their changes too.
  if (OEMDEV* o = Oem(hDlg); o && GetSheetOemDevSnapshot(pPage))
    std::memcpy(GetSheetOemDevSnapshot(pPage), o, sizeof *o);
  // The common texts go in first and the dialog's own rows after them, so a control named in both
  // ends with the dialog's text.
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, TemplateId(), pPage);
  if (const DispStringRow* rows = FindDialogDispStringsBySection("Dlg_OverlayInfo"))
    ReplaceDlgDispString(hDlg, rows);
  CreateInfoIconTips(hDlg);
  // The state must exist before the first Constraints call, which takes the tooltip window from
  // it.
  if (OverlayInfoState* state = MakeDialogState<OverlayInfoState>(hDlg)) {
    state->hTip = CreateTooltipWindow(hDlg);
    state->hPage = t_hOpeningPage;
  }
  StoreStopIconRect(hDlg, InfoIconTable);
  // The work area outlives the dialog, so a mark left from an earlier opening has to be cleared.
  SetFormsChanged(hDlg, 0);
  if (IsHostModel()) SetTabStop(hDlg);
  // The header stays hidden until FillInfoView has a form to show.
  if (HWND hView = GetDlgItem(hDlg, kInfoView))
    if (HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hView, LVM_GETHEADER, 0, 0)))
      ShowWindow(hHeader, SW_HIDE);
  if (IsHostModel()) {
    // Runs before the lists are filled, since it may change the stored position and switch the
    // overlay off.
    CheckSelectedHostForm(hDlg);
    FillHostFormLists(hDlg);
    FillOverlayPagesCombo(hDlg);
    FillOverlayPlacementCombo(hDlg);
    SelectFormListRows(hDlg);
    SelectOverlayPagesCombo(hDlg);
    SelectOverlayPlacementCombo(hDlg);
  } else {
    FillDeviceFormList(hDlg);
    FillOverlayPagesCombo(hDlg);
    SelectFormListRows(hDlg);
    SelectOverlayPagesCombo(hDlg);
    if (!IsInstalledDLManager()) EnableItem(hDlg, kDownload, false);
    Constraints(hDlg, 0);
  }
  UpdateOverlayInfoControls(hDlg);
  if (IsHostModel()) UpdateOverlayFormInfo(hDlg);
  Constraints(hDlg, 0);
  // UpdateOverlayFormInfo can enable the delete button again after UpdateOverlayInfoControls had
  // locked it, so the lock is applied once more here.
  if (!CanEditDocSettings(pPage))
    for (const int* p = kOverlayInfoLockedIds; *p; ++p) EnableItem(hDlg, *p, false);
  if (!g_pCmnDevCap || g_pCmnDevCap->PrinterOverlay_DLMgr != 1) {
    if (HWND h = GetDlgItem(hDlg, kDownload)) {
      // Hidden and disabled, so that its shortcut key does not work either.
      ShowWindow(h, SW_HIDE);
      EnableWindow(h, FALSE);
    }
  }
}

INT_PTR OnOk(HWND hDlg) {
  CommitFormListSelection(hDlg);
  // Returning without EndDialog keeps the dialog open. The form positions are stored by then, and
  // Cancel still has the snapshot.
  if (!CommitOverlayPagesCombo(hDlg)) return 1;
  if (IsHostModel() && !CommitOverlayPlacementCombo(hDlg)) return 1;
  EndDialog(hDlg, 1);
  return 1;
}

INT_PTR OnCancel(HWND hDlg) {
  OEMDEV* o = Oem(hDlg);
  const OEMDEV* snap = Page(hDlg) ? GetSheetOemDevSnapshot(Page(hDlg)) : nullptr;
  // A changed form list is already saved and cannot be taken back. Copying the whole snapshot
  // would bring back positions that count in the old list, so only placement, pages and the
  // second-page option are restored, and the result is 1 as after OK.
  if (FormsChanged(hDlg)) {
    if (o && snap) {
      o->nFormLaying = snap->nFormLaying;
      o->nOverlay = snap->nOverlay;
      o->bEnable2p = snap->bEnable2p;
    }
    EndDialog(hDlg, 1);
    return 1;
  }
  // Nothing was saved outside the settings, so the snapshot replaces them completely.
  if (o && snap) std::memcpy(o, snap, sizeof *o);
  EndDialog(hDlg, 2);
  return 1;
}

void OnDefault(HWND hDlg) {
  HWND hButton = GetDlgItem(hDlg, kDefault);
  if (hButton && GetFocus() != hButton) SetFocus(hButton);
  OEMDEV* o = Oem(hDlg);
  const OEMDEV* def = Page(hDlg) ? LoadSheetDefaultOemDev(Page(hDlg)) : nullptr;
  if (!o || !def) return;
  // Compared before the fields are overwritten. The rules and the report to the sheet are needed
  // only when a value differs.
  const bool changed =
      o->nOverlay != def->nOverlay || o->nFormLaying != def->nFormLaying || o->bEnable2p != def->bEnable2p;
  // The chosen forms and their positions are left alone; the defaults cover just these three
  // fields.
  o->nOverlay = def->nOverlay;
  o->nFormLaying = def->nFormLaying;
  o->bEnable2p = def->bEnable2p;
  ShowEnable2pCheck(hDlg);
  SelectOverlayPlacementCombo(hDlg);
  UpdateOverlayInfoControls(hDlg);
  if (changed) {
    // The rules come before the refill and the selection, so the pages list shows the value they
    // leave.
    Constraints(hDlg, 0);
    FillOverlayPagesCombo(hDlg);
    SelectOverlayPagesCombo(hDlg);
    if (IsHostModel()) UpdateOverlayFormInfo(hDlg);
    Report(hDlg);
  }
  InvalidatePage(hDlg);
}

void OnManage(HWND hDlg) {
  // OK there rebuilds the sheet's list with new entries: the selection is found again by its name
  // and location, and the page's rows forget the old entries.
  CHAR name[DEVICE_FORM_NAME_BYTES] = {};
  LONG location = 0;
  const auto* before = static_cast<const DeviceFormEntry*>(Selected(hDlg));
  if (before) {
    // Name and location are copied now because the entry may be gone when the management dialog
    // returns. From then on the pointer serves only as a sign that there was a selection.
    std::memcpy(name, before->szName, sizeof name);
    location = before->lLocation;
  }
  // Any result but 1 leaves the list as it was, so no row or pointer needs renewing.
  if (OpenFormFileManagementDlg(hDlg, Page(hDlg)) != 1) return;
  ForgetAllOnPage(hDlg);
  DeviceFormEntry* now = nullptr;
  for (DeviceFormEntry* e = before ? GetDeviceFormListHead(DeviceList(hDlg)) : nullptr; e && !now;
       e = e->pNext)
    if (e->bRegistered && e->lLocation == location && lstrcmpiA(e->szName, name) == 0) now = e;
  // When the entry was not found this stores null, which keeps the old pointer from being used and
  // leaves the list without a selection.
  SetSelected(hDlg, now);
  // The stored list changed: Cancel keeps it and has the page rebuild its rows.
  SetFormsChanged(hDlg, 1);
  FillDeviceFormList(hDlg);
  // The row must be selected before CommitFormListSelection, which reads the position from the
  // list box.
  SelectFormListRows(hDlg);
  CommitFormListSelection(hDlg);
  SelectOverlayPagesCombo(hDlg);
  SaveDeviceFormList(DeviceList(hDlg));
  Report(hDlg);
  UpdateOverlayInfoControls(hDlg);
  InvalidatePage(hDlg);
}

void OnDownload(HWND hDlg) {
  // A return of 0 means the tool did not start, and the user is told. The settings are not touched
  // in either case.
  if (RunDLManager() == 0) ShowMessageById(hDlg, 8, 410, 0, MB_ICONWARNING, 0, 0);
  InvalidatePage(hDlg);
}

void OnImport(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  FormList* list = HostList(hDlg);
  if (!page) return;
  // LPTR zeroes the request, so fields not set below start as 0.
  auto* req = static_cast<FormFileNameRequest*>(LocalAlloc(LPTR, sizeof(FormFileNameRequest)));
  if (!req) return;
  WCHAR vendor[COMPANY_NAME_SIZE] = {};
  GetCompanyName(vendor, COMPANY_NAME_SIZE);
  WCHAR printer[MAX_PATH] = {}, driver[MAX_PATH] = {};
  GetPrinterAndDriverName(GetSheetPrinter(page), printer, driver, MAX_PATH);
  req->bImport = 1;
  // These pointers refer to arrays on this stack frame, so the request must not be used after the
  // function returns.
  req->pszVendor = vendor;
  req->pszPrinter = printer;
  req->pszDriver = driver;
  req->hwndOwner = hDlg;
  const LONG selRow = ListSel(hDlg, kFormList);
  if (const auto* e =
          selRow >= 0 ? static_cast<const FormListEntry*>(ListData(hDlg, kFormList, selRow)) : nullptr) {
    // The selected form's path and name are given as the starting values.
    lstrcpynW(req->szFilePath, e->pszPath, 260);
    FormNameOf(e->Header, req->szOvlFormName);
  }
  if (GetFormFileNameImpl(req)) {
    SetFormsChanged(hDlg, 1);
    LONG found = -1;
    const LONG rows = ListCount(hDlg, kFormList);
    for (LONG i = 0; i < rows && found < 0; ++i) {
      const auto* e = static_cast<const FormListEntry*>(ListData(hDlg, kFormList, i));
      // Paths are compared without regard to case. A file that is already listed is selected
      // instead of being entered twice.
      if (e && lstrcmpiW(e->pszPath, req->szFilePath) == 0) found = i;
    }
    if (found >= 0) {
      SendDlgItemMessageW(hDlg, kFormList, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
      CommitFormListSelection(hDlg);
      SetSelected(hDlg, ListData(hDlg, kFormList, found));
      UpdateOverlayFormInfo(hDlg);
    } else if (FormListEntry* added = AddFormListEntry(list, req->szFilePath)) {
      // The refill empties both lists, so the second selection has to be read before it.
      const LONG second = ListSel(hDlg, kSecondList);
      FillHostFormLists(hDlg);
      // Own forms fill the end of the list, so with the new entry last among them its row is the
      // old count: after 3 rows, 0 to 2, it is row 3.
      SendDlgItemMessageW(hDlg, kFormList, LB_SETCURSEL, static_cast<WPARAM>(rows), 0);
      if (Has(hDlg, kSecondList))
        SendDlgItemMessageW(hDlg, kSecondList, LB_SETCURSEL, static_cast<WPARAM>(second), 0);
      CommitFormListSelection(hDlg);
      SetSelected(hDlg, added);
      // A missing second form is filled with the new one, and the row for it is selected further
      // down.
      if (!SecondSelected(hDlg)) SetSecondSelected(hDlg, added);
      UpdateOverlayFormInfo(hDlg);
    }
    if (Has(hDlg, kSecondList)) SelectRowOf(hDlg, kSecondList, SecondSelected(hDlg));
    SaveFormList(list);
  }
  LocalFree(req);
  Report(hDlg);
  UpdateOverlayInfoControls(hDlg);
  InvalidatePage(hDlg);
}

void OnDelete(HWND hDlg) {
  const LONG sel = ListSel(hDlg, kFormList);
  if (sel < 0) return;
  void* data = ListData(hDlg, kFormList, sel);
  if (!data) return;
  const bool host = IsHostModel();
  WCHAR first[260] = {}, second[128] = {};
  // The texts for the question are copied while the entry still exists; after the removal it must
  // not be read.
  if (host) {
    const auto* e = static_cast<const FormListEntry*>(data);
    lstrcpynW(first, FileOf(e->pszPath), 260);
    FormNameOf(e->Header, second);
  } else {
    const auto* e = static_cast<const DeviceFormEntry*>(data);
    MultiByteToWideChar(CP_ACP, 0, e->szName, -1, first, 259);
    MultiByteToWideChar(CP_ACP, 0, e->szFormName, -1, second, 127);
  }
  if (ShowMessageByIdStr(hDlg, 5, 6, 310, MB_ICONQUESTION | MB_YESNO, first, second) == IDNO) return;
  SetFormsChanged(hDlg, 1);
  OEMDEV* o = Oem(hDlg);
  // Must precede the removal. The page could repaint in between and would read a freed entry
  // through its item data.
  ForgetOnPage(hDlg, data);
  if (host) {
    if (RemoveFormListEntry(HostList(hDlg), static_cast<FormListEntry*>(data))) {
      // From here on data is compared but not read, because the entry is no longer in the list.
      // Both slots can refer to the same form and are tested separately.
      if (SecondSelected(hDlg) == data) SetSecondSelected(hDlg, nullptr);
      if (Selected(hDlg) == data) SetSelected(hDlg, nullptr);
      SendDlgItemMessageW(hDlg, kFormList, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
      if (Has(hDlg, kSecondList))
        SendDlgItemMessageW(hDlg, kSecondList, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
      SaveFormList(HostList(hDlg));
    }
  } else if (RemoveDeviceFormEntry(DeviceList(hDlg), static_cast<DeviceFormEntry*>(data))) {
    if (Selected(hDlg) == data) SetSelected(hDlg, nullptr);
    SendDlgItemMessageW(hDlg, kFormList, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
    SaveDeviceFormList(DeviceList(hDlg));
  }
  if (ListCount(hDlg, kFormList) > 0) {
    // After a deletion the first remaining form becomes the selected one, whichever row was
    // removed.
    SendDlgItemMessageW(hDlg, kFormList, LB_SETCURSEL, 0, 0);
    if (Has(hDlg, kSecondList)) {
      // The second list loses its selection when its chosen row was the deleted one, and then
      // falls back to row 0. Otherwise its choice stays.
      if (ListSel(hDlg, kSecondList) < 0) {
        SendDlgItemMessageW(hDlg, kSecondList, LB_SETCURSEL, 0, 0);
        SetSecondSelected(hDlg, ListData(hDlg, kSecondList, 0));
      }
      // The second-page option is switched off after a deletion even when the second form is still
      // there; the user has to turn it on again.
      if (o) o->bEnable2p = 0;
      Constraints(hDlg, 0);
      ShowEnable2pCheck(hDlg);
      FillOverlayPagesCombo(hDlg);
      SelectOverlayPagesCombo(hDlg);
    }
    SetFocus(GetDlgItem(hDlg, kFormList));
    SetSelected(hDlg, ListData(hDlg, kFormList, 0));
    if (host) UpdateOverlayFormInfo(hDlg);
  } else {
    if (!host) {
      if (o) {
        // With no printer form left, the stored form name is cleared and the source type goes back
        // to the sheet's default.
        std::memset(o->szOvlFname_PS, 0, sizeof o->szOvlFname_PS);
        if (const OEMDEV* def = Page(hDlg) ? LoadSheetDefaultOemDev(Page(hDlg)) : nullptr)
          o->dwOvlSrcType = def->dwOvlSrcType;
      }
    } else if (Has(hDlg, kSecondList)) {
      SetSelected(hDlg, nullptr);
      SetSecondSelected(hDlg, nullptr);
      UpdateOverlayFormInfo(hDlg);
    } else {
      SetDlgItemTextW(hDlg, kInfoEdit, u"");
    }
    // The delete button is about to be disabled for lack of rows, so the focus moves to the button
    // that can bring forms back.
    SetFocus(GetDlgItem(hDlg, host ? kImport : kManage));
    SetSelected(hDlg, nullptr);
  }
  // Runs after the new selection is in place and stores its row, or -1 when the list is empty.
  CommitFormListSelection(hDlg);
  Report(hDlg);
  UpdateOverlayInfoControls(hDlg);
  InvalidatePage(hDlg);
}

void OnEnable2p(HWND hDlg) {
  OEMDEV* o = Oem(hDlg);
  if (!o) return;
  const BYTE old = o->bEnable2p;
  CommitEnable2pCheck(hDlg);
  // The new state is stored first because the rules judge the settings, not the check box. On
  // refusal both the field and the box go back.
  if (RulesRefused(Constraints(hDlg, kEnable2p))) {
    o->bEnable2p = old;
    ShowEnable2pCheck(hDlg);
  }
  // Compared with the old value again, so a refused change does not count and the sheet is not
  // told of one.
  if (o->bEnable2p != old) {
    FillOverlayPagesCombo(hDlg);
    SelectOverlayPagesCombo(hDlg);
    Report(hDlg);
  }
  if (IsHostModel()) UpdateOverlayFormInfo(hDlg);
  // Comes after the information refresh, which can enable the delete button, so that the document
  // lock has the last word.
  UpdateOverlayInfoControls(hDlg);
  InvalidatePage(hDlg);
}

void OnListSelection(HWND hDlg, int id) {
  const LONG sel = ListSel(hDlg, id);
  if (sel < 0) return;
  void* data = ListData(hDlg, id, sel);
  if (!data) return;
  // Only the entry pointer is kept here. The row number reaches OEMDEV in CommitFormListSelection,
  // at the latest on OK.
  if (id == kFormList)
    SetSelected(hDlg, data);
  else
    SetSecondSelected(hDlg, data);
  if (IsHostModel()) {
    UpdateOverlayFormInfo(hDlg);
    Constraints(hDlg, id);
  }
}

void OnCombo(HWND hDlg, int id) {
  OEMDEV* o = Oem(hDlg);
  if (!o) return;
  BYTE* field = id == kPages ? &o->nOverlay : &o->nFormLaying;
  const BYTE old = *field;
  // Without a selection the field keeps its value, and the comparison with old below then finds a
  // difference only if the rules made one.
  CommitCombo(hDlg, id, field);
  if (RulesRefused(Constraints(hDlg, id))) {
    *field = old;
    // The combo already shows the refused row, so restoring the field alone would leave the two
    // apart.
    SelectComboById(hDlg, id, old);
  }
  if (*field != old) Report(hDlg);
  // The pages choice sets the column title in the information table, hence the refresh.
  if (id == kPages && IsHostModel()) UpdateOverlayFormInfo(hDlg);
  UpdateOverlayInfoControls(hDlg);
  InvalidatePage(hDlg);
}

// A 16 x 16 tile of the form icons (tiles top down; shared: tile 0, own: tile 1) through its mask.
void DrawFormIcon(HDC hdc, LONG x, LONG y, LONG lCell) {
  HINSTANCE hImg = GetImgResInstance();
  HBITMAP hImage = LoadBitmapW(hImg, MAKEINTRESOURCEW(kFormIconsId));
  HBITMAP hMask = LoadBitmapW(hImg, MAKEINTRESOURCEW(kFormMasksId));
  if (hImage && hMask) {
    HDC hMem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(hMem, hMask);
    // The mask is combined with AND and the image with XOR, so the background shows where the mask
    // is white and the image black. Tile 1 starts at row 1 * 16 = 16 of both bitmaps.
    BitBlt(hdc, x, y, kIconSize, kIconSize, hMem, 0, lCell * kIconSize, SRCAND);
    SelectObject(hMem, hImage);
    BitBlt(hdc, x, y, kIconSize, kIconSize, hMem, 0, lCell * kIconSize, SRCINVERT);
    // A bitmap cannot be deleted while it is selected in a device context, so the old one goes
    // back before the clean-up.
    SelectObject(hMem, old);
    DeleteDC(hMem);
  }
  if (hImage) DeleteObject(hImage);
  if (hMask) DeleteObject(hMask);
}

void DrawHostFormListItem(HWND hDlg, const DRAWITEMSTRUCT* item) {
  // A pure focus change only toggles the focus mark. Repainting the row is not needed.
  if (item->itemAction == ODA_FOCUS) {
    DrawItemFocus(item, 0);
    return;
  }
  if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  DrawItemBackground(item, 0);
  // An item number of -1 comes from an empty list: it has a background but no text.
  if (item->itemID == static_cast<UINT>(-1)) return;
  const int colour = (item->itemState & ODS_DISABLED)   ? COLOR_GRAYTEXT
                     : (item->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT
                                                        : COLOR_WINDOWTEXT;
  const COLORREF oldColour = SetTextColor(item->hDC, GetSysColor(colour));
  const int oldMode = SetBkMode(item->hDC, TRANSPARENT);
  // Half an average character serves as the left margin and as the gap behind the icon, 4 pixels
  // with a base of 8.
  const LONG half = LOWORD(GetDialogBaseUnits()) / 2;
  RECT rc = item->rcItem;
  rc.left += half;
  const auto* e =
      static_cast<const FormListEntry*>(ListData(hDlg, static_cast<int>(item->CtlID), item->itemID));
  if (HasSharedIcons() && e) {
    DrawFormIcon(item->hDC, rc.left,
                 item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - kIconSize) / 2,
                 e->bShared ? 0 : 1);
    rc.left += kIconSize + half;
  }
  WCHAR text[400] = {};
  const LRESULT len =
      SendDlgItemMessageW(hDlg, static_cast<int>(item->CtlID), LB_GETTEXTLEN, item->itemID, 0);
  // LB_GETTEXT takes no buffer size, so the length is checked first. 400 is also the size of the
  // buffer FillHostFormLists builds the row text in.
  if (len >= 0 && len < 400)
    SendDlgItemMessageW(hDlg, static_cast<int>(item->CtlID), LB_GETTEXT, item->itemID,
                        reinterpret_cast<LPARAM>(text));
  DrawTextW(item->hDC, text, -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SetBkMode(item->hDC, oldMode);
  SetTextColor(item->hDC, oldColour);
}

void DrawOverlayPagesItem(HWND hDlg, const DRAWITEMSTRUCT* item) {
  // Without an item, as when the combo has no selection, there is no row to read.
  if (item->itemID == static_cast<UINT>(-1)) {
    DrawItemFocus(item, 0);
    return;
  }
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    DrawItemBackground(item, 0);
    const OptionEntry* r = ComboRow(hDlg, kPages, static_cast<LONG>(item->itemID));
    if (r) {
      const OptionEntry* shown = r;
      // On the template with two forms the first-page row is drawn under the first-page-only name.
      // Just the shown text changes; the item data and the stored value stay those of the original
      // row.
      if (TemplateId() == OVERLAY_INFO_2P_DLG_ID && lstrcmpiA(r->szKeyword, "Ovl_FirstPage") == 0)
        if (const OptionEntry* only = RowByKeyword("Ovl_Pages", "Ovl_FirstPageOnly")) shown = only;
      WCHAR name[OPTION_NAME_SIZE + 1];
      // A row the rules have disabled is drawn with its icon; others pass 0 for none.
      DrawOwnerItem(item, r->bRuleDisabled ? r->wIconId : 0, RowName(shown, name));
    }
  }
  // Painting the background above wipes the focus mark, so it is drawn again when the combo really
  // has the focus.
  if (item->itemAction == ODA_FOCUS ||
      ((item->itemState & ODS_FOCUS) && GetFocus() == GetDlgItem(hDlg, kPages)))
    DrawItemFocus(item, 0);
}

LRESULT OnInfoViewNotify(HWND hDlg, const NMHDR* hdr) {
  // TRUE refuses the change, so rows of the information table cannot be selected.
  if (hdr->code == LVN_ITEMCHANGING) return TRUE;
  if (hdr->code != NM_CUSTOMDRAW) return 0;
  auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(hdr));
  switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: {
      RECT rc = {};
      GetClientRect(hdr->hwndFrom, &rc);
      if (Selected(hDlg)) {
        RECT label = {};
        // LVM_GETITEMRECT reads the wanted part from the left member before it fills in the
        // rectangle.
        label.left = LVIR_LABEL;
        // With a form selected, the grey area ends at the right edge of the label column. Without
        // one it covers the full width.
        if (SendMessageW(hdr->hwndFrom, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&label)))
          rc.right = label.right;
      }
      rc.top = cd->nmcd.rc.top;
      rc.bottom = cd->nmcd.rc.bottom > rc.top ? cd->nmcd.rc.bottom : rc.bottom;
      FillRect(cd->nmcd.hdc, &rc, GetSysColorBrush(COLOR_BTNFACE));
      // Each stage has to ask for the next: this asks for a notice per item, and the item stage
      // asks for one per column.
      return CDRF_NOTIFYITEMDRAW;
    }
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
      if (cd->iSubItem == 0) {
        cd->clrTextBk = GetSysColor(COLOR_BTNFACE);
        return CDRF_NEWFONT;
      }
      if (cd->iSubItem == 1 || cd->iSubItem == 2) {
        cd->clrTextBk = CLR_DEFAULT;
        return CDRF_DODEFAULT;
      }
      return CDRF_SKIPDEFAULT;
    default:
      return CDRF_DODEFAULT;
  }
}

}  // namespace

INT_PTR CALLBACK OverlayInfoDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Done before the hook, which could end the handling early and leave the state allocated.
  // WM_NCDESTROY is the last message the window gets.
  if (uMsg == WM_NCDESTROY) FreeDialogState<OverlayInfoState>(hDlg);
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(HookId(), hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  PageComboProc(hDlg, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_INITDIALOG:
      Init(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Combo boxes ask for their height before WM_INITDIALOG, so nothing here depends on the
      // page.
      if (m->CtlID != static_cast<UINT>(kPages) && m->CtlID != static_cast<UINT>(kPlacement)) return 0;
      m->itemHeight = 16;
      return 1;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      switch (item->CtlID) {
        case 1192:
        case 1197:
        case 3289:
          ReqDrawStopInfoIcon(hDlg, static_cast<LONG>(item->CtlID), item, InfoIconTable);
          return 1;
        case kPages:
          DrawOverlayPagesItem(hDlg, item);
          return 1;
        case kPlacement:
          DrawIconComboItem(hDlg, item);
          return 1;
        case kFormList:
        case kSecondList:
          // Just the template with two forms has its lists drawn here; for the others the message
          // is left unhandled.
          if (TemplateId() != OVERLAY_INFO_2P_DLG_ID) return 0;
          DrawHostFormListItem(hDlg, item);
          return 1;
        default:
          return 0;
      }
    }
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr->idFrom != static_cast<UINT_PTR>(kInfoView)) return 0;
      // A dialog procedure cannot return a notification's result directly. The value goes into
      // DWLP_MSGRESULT and the return of 1 makes it count.
      SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, OnInfoViewNotify(hDlg, hdr));
      return 1;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kOverlayInfoHelpIds);
      return 0;
    case WM_DESTROY:
      if (OverlayInfoState* state = FindDialogState<OverlayInfoState>(hDlg); state && state->hTip) {
        DestroyWindow(state->hTip);
        state->hTip = nullptr;
      }
      return 0;
    case WM_COMMAND:
      if (!Page(hDlg)) return 0;
      // The full wParam is compared, so a bare id matches a button click, whose notification code
      // is 0.
      switch (wParam) {
        case IDOK:
          return OnOk(hDlg);
        case IDCANCEL:
          return OnCancel(hDlg);
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, 4010);
          return 1;
        case kDefault:
          OnDefault(hDlg);
          return 1;
        case kManage:
          OnManage(hDlg);
          return 1;
        case kDownload:
          OnDownload(hDlg);
          return 1;
        case kImport:
          OnImport(hDlg);
          return 1;
        case kDelete:
          OnDelete(hDlg);
          return 1;
        case kEnable2p:
          OnEnable2p(hDlg);
          return 1;
        case MAKEWPARAM(kFormList, LBN_SELCHANGE):
          OnListSelection(hDlg, kFormList);
          return 0;
        case MAKEWPARAM(kSecondList, LBN_SELCHANGE):
          OnListSelection(hDlg, kSecondList);
          return 0;
        // CBN_SELENDOK comes when the user accepts a row. Moving through the open list does not
        // run the rules.
        case MAKEWPARAM(kPages, CBN_SELENDOK):
          OnCombo(hDlg, kPages);
          return 1;
        case MAKEWPARAM(kPlacement, CBN_SELENDOK):
          OnCombo(hDlg, kPlacement);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

INT_PTR OpenOverlayInfoDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  // Kept on the stack, so nested openings on one thread each get their own page window back.
  const HWND hOuter = t_hOpeningPage;  // a dialog opened from within another's
  // Must be set before the dialog is created, since Init copies it into the dialog's state during
  // WM_INITDIALOG.
  t_hOpeningPage = hPageWnd;
  const INT_PTR result = MyDialogBox(GetDlgResInst(), hPageWnd, TemplateId(), OverlayInfoDlgProc,
                                     reinterpret_cast<LPARAM>(pPage));
  t_hOpeningPage = hOuter;
  return result;
}

BOOL CancelDialog(HWND hDlg) {
  // Closes with the result for Cancel and does not touch the settings; restoring them is up to the
  // caller.
  EndDialog(hDlg, 2);
  return TRUE;
}
