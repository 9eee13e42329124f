// The composition-method page of the copy-protect edit dialog (template 2145, or 192 on models of the
// second dialog kind): copy-protect composition (effect, placement, background pattern, colour) or
// stamp composition (placement, colour). The driver-type dialog 3270 runs it on its own window for
// the controls it shares.
#include <cstring>
#include <initializer_list>

#include "devicelink/deviceacquireops.h"
#include "dialogs/itemdrawing.h"
#include "overlay/copyprotectdlg.h"
#include "dialogs/copyprotectshared.h"
#include "dialogs/cpitemdraw.h"
#include "dialogs/detailframe.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "framework/pagehooks.h"
#include "modeldata/optiontables.h"
#include "overlay/copyprotectlists.h"
#include "overlay/copyprotectdlgs.h"
#include "pages/overlaypage.h"
#include "settings/devcaps.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

using namespace cpdlg;

namespace {

// Runs the composition-method page as an editor working straight on the sheet's settings record.
// MethodFillAndShow takes the settings into the controls. The radio and combo handlers go the
// other way: they store the new choice, ask the rules, and put the old value back when the rules
// refuse. CopyProtectMethodPageProc offers each message to the device hook first and then
// dispatches it. The page keeps no state of its own: handlers find the record through Page and
// Oem, so MethodInit has to run before they can do anything. Owner-drawn combos carry pointers to
// the model's option rows as item data, which the drawing functions read.
constexpr int kPicture = 2146, kCopyProtect = 2147, kStamp = 2148, kEffect = 2151, kCpPlacement = 2153;
constexpr int kPattern = 2155, kCpColor = 2157, kCpColorSetting = 2158, kSsPlacement = 2161, kSsColor = 2105;
constexpr int kSsColorSetting = 2164, kReflect = 2581, kDefault = 1032;

const DWORD kMethodHelp[] = {2145, 4700, 2146, 0xFFFFFFFFu, 2147, 4870, 2148, 4880, 2149, 4890, 2150, 4900,
                             2151, 4900, 2152, 4910,        2153, 4910, 2154, 4920, 2155, 4920, 2156, 4930,
                             2157, 4930, 2158, 4940,        2159, 4950, 2160, 4960, 2161, 4960, 2162, 4970,
                             2105, 4970, 2164, 4980,        1032, 9510, 2581, 4850, 0,    0};

// Only the device hook is told the two kinds apart by id; MethodInit passes
// COPY_PROTECT_METHOD_PAGE_ID to Begin for both.
LONG HookId() {
  return CopyProtectDlgType() == 2 ? COPY_PROTECT_METHOD2_PAGE_ID : COPY_PROTECT_METHOD_PAGE_ID;
}

// Guards the pattern and stamp combos: on any other dialog kind they are neither selected from the
// settings nor written back when the page is left.
bool FullKind() {
  return CopyProtectDlgType() == 1;
}

// The field a combo edits, as a number, and setting it (the colours keep the row's low byte).
LONG GetField(const OEMDEV* p, int nId) {
  switch (nId) {
    case kEffect:
      return p->nPattern;
    case kCpPlacement:
      return p->nCPE_CP_Placement;
    case kPattern:
      return p->nBackPattern;
    case kCpColor:
      return p->nCPE_CP_Color;
    case kSsPlacement:
      return p->nCPE_SS_Placement;
    case kSsColor:
      return p->nCPE_SS_Color;
    default:
      // An id without a field reads as 0, and SetField ignores the same ids, so keeping and
      // restoring a value stays balanced for them.
      return 0;
  }
}

void SetField(OEMDEV* p, int nId, LONG v) {
  switch (nId) {
    case kEffect:
      p->nPattern = static_cast<BYTE>(v);
      break;
    case kCpPlacement:
      p->nCPE_CP_Placement = static_cast<BYTE>(v);
      break;
    case kPattern:
      p->nBackPattern = static_cast<BYTE>(v);
      break;
    case kCpColor:
      // The full 16 bits are stored here. OnMethodSelection has already cut a new choice to its
      // low byte, while a value being put back must return exactly as it was.
      p->nCPE_CP_Color = static_cast<SHORT>(v);
      break;
    case kSsPlacement:
      p->nCPE_SS_Placement = static_cast<BYTE>(v);
      break;
    case kSsColor:
      p->nCPE_SS_Color = static_cast<SHORT>(v);
      break;
    default:
      break;
  }
}

// The selection of a combo from its field: the low byte for effect and placements, the 16-bit
// value for the colours.
void Reselect(HWND hDlg, const OEMDEV* p, int nId) {
  // The pattern list is not found by row value like the others; its own helper works from the
  // page, so p is not used on this path.
  if (nId == kPattern) {
    if (GetDlgItem(hDlg, kPattern)) SelectCopyProtectPatternCombo(hDlg, Page(hDlg));
    return;
  }
  SelectRow(hDlg, nId, GetField(p, nId));
}

// The composition decides first, and the two later steps only switch controls off. In the reverse
// order the composition step would enable controls that the edit lock or a mono driver had just
// disabled.
void MethodEnableRules(HWND hDlg) {
  const OEMDEV* p = Oem(hDlg);
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (!p || !page) return;
  const BOOL cp = p->bCompositeMethod != 0;
  // Relies on the copy-protect controls having consecutive ids; the stamp controls are listed one
  // by one because 2105 lies outside their run.
  for (int id = 2149; id <= 2158; ++id) EnableDlgItem(hDlg, id, cp);
  for (int id : {2159, 2160, 2161, 2162, 2105, 2164}) EnableDlgItem(hDlg, id, !cp);
  // The setting buttons 2158 and 2164 are left out, so they follow the composition alone; the
  // dialogs they open lock their own controls. Nothing in this function enables the radios,
  // Reflect or Default again.
  if (!CanEditDocSettings(page))
    for (int id : {2147, 2148, 2149, 2150, 2151, 2152, 2153, 2154, 2155, 2156, 2157, 2159, 2160, 2161, 2162,
                   2105, kReflect, kDefault})
      EnableDlgItem(hDlg, id, FALSE);
  // Only the colour labels and combos go off for a mono driver. The setting buttons stay as they
  // were because density can still be set behind them.
  if (IsMonoDriver(GetSheetPrinter(page), GetSheetPrinterName(page)))
    for (int id : {2156, 2157, 2162, 2105}) EnableDlgItem(hDlg, id, FALSE);
}

// Steps 2 to 4 of the opening: the lists filled, the settings shown, the enabling rules.
void MethodFillAndShow(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  const OEMDEV* p = Oem(hDlg);
  if (!page || !p) return;
  // Lists are filled before anything is selected, because a selection is found by comparing the
  // stored value with the rows in the combo. A stored value that no row has leaves the combo
  // without a selection.
  FillRows(hDlg, kEffect, "CPE_CP_Effect");
  FillRows(hDlg, kCpPlacement, "CPE_CP_Placement");
  if (GetDlgItem(hDlg, kPattern)) FillCopyProtectPatternCombo(hDlg, page);
  FillRows(hDlg, kCpColor, "CPE_CP_Color");
  FillRows(hDlg, kSsPlacement, "CPE_SS_Placement");
  FillRows(hDlg, kSsColor, "CPE_SS_Color");
  if (GetDlgItem(hDlg, kCopyProtect)) {
    // Any non-zero composition shows as copy-protect and 0 as stamp.
    Check(hDlg, kCopyProtect, p->bCompositeMethod != 0);
    Check(hDlg, kStamp, p->bCompositeMethod == 0);
  }
  for (int id : {kEffect, kCpPlacement, kCpColor}) Reselect(hDlg, p, id);
  if (FullKind())
    for (int id : {kPattern, kSsPlacement, kSsColor})
      if (GetDlgItem(hDlg, id)) Reselect(hDlg, p, id);
  MethodEnableRules(hDlg);
}

void MethodInit(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Has to come first: it puts the page into the window, and the fill below returns at once when
  // Page finds nothing.
  Begin(hDlg, pPage, COPY_PROTECT_METHOD_PAGE_ID);
  StoreStopIconRect(hDlg, InfoIconTable);
  MethodFillAndShow(hDlg);
  if (!HasDeviceLink(pPage)) ShowDlgItem(hDlg, kReflect, FALSE);
}

// The picture is drawn from bCompositeMethod, so it must be repainted whenever that changes. The
// background is erased too, since masked drawing leaves the pixels outside the new shape as they
// were.
void RedrawPicture(HWND hDlg) {
  if (HWND picture = GetDlgItem(hDlg, kPicture)) InvalidateRect(picture, nullptr, TRUE);
}

void OnMethodRadio(HWND hDlg, int nId) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  Check(hDlg, kCopyProtect, nId == kCopyProtect);
  Check(hDlg, kStamp, nId == kStamp);
  // Kept for a refusal. With 1 stored and Stamp clicked, 0 goes into the settings; if the rules
  // refuse it, 1 returns and the copy-protect radio is checked again.
  const BYTE kept = p->bCompositeMethod;
  p->bCompositeMethod = Checked(hDlg, kCopyProtect) ? 1 : 0;
  // CheckPageRules receives the control's id but no value, so the new value must already be in the
  // settings when it is called.
  if (RulesRefused(CheckPageRules(hDlg, OverlayTipWindow, static_cast<WORD>(nId)))) {
    p->bCompositeMethod = kept;
    Check(hDlg, kCopyProtect, kept != 0);
    Check(hDlg, kStamp, kept == 0);
  }
  RedrawPicture(hDlg);
  MethodEnableRules(hDlg);
}

void OnMethodSelection(HWND hDlg, int nId) {
  OEMDEV* p = Oem(hDlg);
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (!p || !page) return;
  // Read before the branch below, because committing the pattern combo writes the settings itself.
  const LONG kept = GetField(p, nId);
  if (nId == kPattern) {
    if (!CommitCopyProtectPatternCombo(hDlg, page)) return;
  } else {
    LONG v = 0;
    if (!SelectedRow(hDlg, nId, &v)) return;
    // Colours are cut to an unsigned low byte, so a row value of 0x0106 would be stored as 6. The
    // other fields are bytes, and SetField narrows them.
    SetField(p, nId, (nId == kCpColor || nId == kSsColor) ? static_cast<BYTE>(v) : v);
  }
  if (RulesRefused(CheckPageRules(hDlg, OverlayTipWindow, static_cast<WORD>(nId)))) {
    SetField(p, nId, kept);
    Reselect(hDlg, p, nId);
  }
  MethodEnableRules(hDlg);
}

void OnColorSetting(HWND hDlg, int nId) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  const OEMDEV* p = Oem(hDlg);
  if (!page || !p) return;
  if (nId == kCpColorSetting) {
    // The dialog has already written the settings while it was open, so after OK (1) only the
    // combo has to catch up. After Cancel the old settings are back and the combo still matches
    // them.
    if (OpenUCopyCAdjustDlg(hDlg, page) == 1) Reselect(hDlg, Oem(hDlg), kCpColor);
  } else if (OpenPspCAdjustDlg(hDlg, page) == 1) {
    Reselect(hDlg, Oem(hDlg), kSsColor);
  }
}

void MethodSelChange(HWND hDlg) {
  // The rules run before the refill, so the lists and selections show the settings as the rules
  // left them.
  RunRules(hDlg);
  MethodFillAndShow(hDlg);
}

void OnMethodReflect(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  // A successful reflect refreshes the page by the same path as its activation; otherwise the
  // controls stay untouched.
  if (page && ReflectCopyProtectStrings(hDlg, page, TRUE)) MethodSelChange(hDlg);
}

void OnMethodDefault(HWND hDlg) {
  FocusDlgItemOnce(hDlg, kDefault);
  LPPROPSHEETPAGEW page = Page(hDlg);
  OEMDEV* p = Oem(hDlg);
  const OEMDEV* d = page ? LoadSheetDefaultOemDev(page) : nullptr;
  // Both records are needed before the first field is copied, so the defaults are applied as a set
  // or not at all.
  if (!p || !d) return;
  p->bCompositeMethod = d->bCompositeMethod;
  p->nPattern = d->nPattern;
  p->nBackPattern = d->nBackPattern;
  p->nCPE_CP_Placement = d->nCPE_CP_Placement;
  p->nCPE_CP_Color = d->nCPE_CP_Color;
  p->nCPE_SS_Placement = d->nCPE_SS_Placement;
  p->nCPE_SS_Color = d->nCPE_SS_Color;
  // Densities and contrast have no control on this page, but belong to the colour dialogs opened
  // from it, so Default resets them as well.
  p->nCPE_CP_Density = d->nCPE_CP_Density;
  p->nCPE_CP_Contrast = d->nCPE_CP_Contrast;
  p->nCPE_SS_Density = d->nCPE_SS_Density;
  if (GetDlgItem(hDlg, kCopyProtect)) {
    Check(hDlg, kCopyProtect, p->bCompositeMethod != 0);
    Check(hDlg, kStamp, p->bCompositeMethod == 0);
  }
  for (int id : {kEffect, kCpPlacement, kCpColor}) Reselect(hDlg, p, id);
  if (FullKind())
    for (int id : {kPattern, kSsPlacement, kSsColor})
      if (GetDlgItem(hDlg, id)) Reselect(hDlg, p, id);
  // Several fields changed at once, so the whole window is checked instead of one control, and no
  // previous value is kept to return to.
  RunRulesWithOverlayTip(hDlg);
  if (FullKind()) RedrawPicture(hDlg);
  MethodEnableRules(hDlg);
}

// Leaving the page: what it shows written into the settings; the page never refuses.
void MethodSelChanging(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (!p || !page) return;
  if (FullKind() && GetDlgItem(hDlg, kCopyProtect)) p->bCompositeMethod = Checked(hDlg, kCopyProtect) ? 1 : 0;
  LONG v = 0;
  // Without a selection the field is left alone, so a stored value that matches no row survives
  // leaving the page.
  if (SelectedRow(hDlg, kEffect, &v)) p->nPattern = static_cast<BYTE>(v);
  if (SelectedRow(hDlg, kCpPlacement, &v)) p->nCPE_CP_Placement = static_cast<BYTE>(v);
  if (SelectedRow(hDlg, kCpColor, &v)) p->nCPE_CP_Color = static_cast<BYTE>(v);
  if (FullKind()) {
    // The result is not looked at, since a pattern that cannot be committed must not hold the user
    // on the page.
    if (GetDlgItem(hDlg, kPattern)) CommitCopyProtectPatternCombo(hDlg, page);
    if (SelectedRow(hDlg, kSsPlacement, &v)) p->nCPE_SS_Placement = static_cast<BYTE>(v);
    if (SelectedRow(hDlg, kSsColor, &v)) p->nCPE_SS_Color = static_cast<BYTE>(v);
  }
}

}  // namespace

// Draws a bitmap through its mask at the top of the item, centred across it. The bitmaps are
// loaded for each call and released at the end, even when only one of them could be loaded.
void DrawItemMaskedBitmap(HWND, const DRAWITEMSTRUCT* pItem, WORD wImageId, WORD wMaskId) {
  HINSTANCE module = GetImgResInstance();
  if (!module || !pItem) return;
  HBITMAP image = LoadBitmapW(module, MAKEINTRESOURCEW(wImageId));
  HBITMAP mask = LoadBitmapW(module, MAKEINTRESOURCEW(wMaskId));
  if (image && mask) {
    BITMAP info = {};
    GetObjectW(image, sizeof info, &info);
    const RECT& r = pItem->rcItem;
    // For an item from 10 to 110 and a bitmap 40 wide, this gives 10 + 50 - 20 = 40.
    const int x = r.left + (r.right - r.left) / 2 - info.bmWidth / 2;
    HDC memory = CreateCompatibleDC(pItem->hDC);
    if (memory) {
      HGDIOBJ old = SelectObject(memory, mask);
      // Black mask pixels clear the target and white ones keep it; the XOR below then puts the
      // image into the cleared area. The image has to be black wherever the mask is white, or the
      // background would change colour there.
      BitBlt(pItem->hDC, x, r.top, info.bmWidth, info.bmHeight, memory, 0, 0, SRCAND);
      SelectObject(memory, image);
      BitBlt(pItem->hDC, x, r.top, info.bmWidth, info.bmHeight, memory, 0, 0, SRCINVERT);
      // The bitmaps must be out of the device context before they are deleted, because GDI does
      // not delete a selected bitmap.
      SelectObject(memory, old);
      DeleteDC(memory);
    }
  }
  if (image) DeleteObject(image);
  if (mask) DeleteObject(mask);
}

void DrawEffectItem(HWND, const DRAWITEMSTRUCT* pItem) {
  DrawOptionRow(pItem, [](const DRAWITEMSTRUCT* item, const OptionEntry* row, const WCHAR* name) {
    DrawOwnerItemImage(item, 11106, 11107, row->nValue == 1 ? 1 : 0, name);
  });
}

void DrawStampColorItem(HWND, const DRAWITEMSTRUCT* pItem) {
  DrawOptionRow(pItem, [](const DRAWITEMSTRUCT* item, const OptionEntry* row, const WCHAR* name) {
    if (row->bRuleDisabled) {
      DrawOwnerItem(item, row->wIconId, name);
    } else {
      // Row values 1, 6 and 7 have a swatch; any other value passes 0 for swatch and mask alike.
      const WORD swatch = row->nValue == 1 ? 1068 : row->nValue == 6 ? 1071 : row->nValue == 7 ? 1069 : 0;
      DrawOwnerItemBitmap(item, 0, swatch, swatch ? 1063 : 0, 0, name, 16, 16);
    }
  });
}

// Writes the mark into the option row behind the item, so it outlasts this drawing and is seen by
// whatever reads the row later. Each row is marked just before it is painted, so a changed
// nColorMode shows at the next repaint.
void MarkDriverColorRows(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  if (CopyProtectType() != 256 || !pItem) return;
  auto* row = reinterpret_cast<OptionEntry*>(pItem->itemData);
  const OEMDEV* p = Oem(hDlg);
  if (!row || !p) return;
  // In colour modes 1 and 2, rows 6 and 7 are disabled and row 1 is enabled, while other rows keep
  // their mark. Any other mode clears the mark on whichever row is drawn.
  if (p->nColorMode == 1 || p->nColorMode == 2) {
    if (row->nValue == 6 || row->nValue == 7)
      row->bRuleDisabled = 1;
    else if (row->nValue == 1)
      row->bRuleDisabled = 0;
  } else {
    row->bRuleDisabled = 0;
  }
}

INT_PTR CALLBACK CopyProtectMethodPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  // A hook that handles a message ends it here, WM_INITDIALOG included, so nothing below may be
  // counted on to have run.
  if (CallDeviceDialogHook(HookId(), hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  PageComboProc(hDlg, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_INITDIALOG:
      MethodInit(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_COPYPROTECT_SELCHANGE:
      MethodSelChange(hDlg);
      // A dialog procedure's return value only says that the message was handled; the sender's
      // answer is read from DWLP_MSGRESULT. It is set last because messages handled in between
      // could overwrite it.
      SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 1);
      return 1;
    case WM_COPYPROTECT_SELCHANGING:
      MethodSelChanging(hDlg);
      SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
      return 1;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Windows can ask for item heights before WM_INITDIALOG, so the answer rests on the
      // control's id and not on the page or settings.
      if (m->CtlType != ODT_COMBOBOX) return 0;
      if (m->CtlID == kSsColor || m->CtlID == kCpColor) {
        m->itemHeight = 16;
        return 1;
      }
      if (m->CtlID == kEffect || m->CtlID == kCpPlacement || m->CtlID == kSsPlacement) {
        m->itemHeight = 32;
        return 1;
      }
      return 0;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      const OEMDEV* p = Oem(hDlg);
      switch (item->CtlID) {
        case kPicture:
          if (p)
            DrawItemMaskedBitmap(hDlg, item, p->bCompositeMethod == 1 ? 11110 : 11108,
                                 p->bCompositeMethod == 1 ? 11111 : 11109);
          return 1;
        case kEffect:
          DrawEffectItem(hDlg, item);
          return 1;
        case kCpPlacement:
        case kSsPlacement:
          DrawCopyProtectPlacementItem(hDlg, item);
          return 1;
        case kCpColor:
          // Marking comes first so that the row is painted with its current state.
          MarkDriverColorRows(hDlg, item);
          DrawCopyProtectColorItem(hDlg, item);
          return 1;
        case kSsColor:
          DrawStampColorItem(hDlg, item);
          return 1;
        default:
          return 0;
      }
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      if (IsDriverDialog(hDlg)) return 0;
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kMethodHelp);
      return 1;
    case WM_COMMAND:
      if (!Page(hDlg)) return 0;
      // The whole wParam is compared, so a plain id matches only notification code 0, a button
      // click. Combos match once a choice is accepted: for the effect combo, 9 in the high word
      // and 2151 in the low word make 0x00090867.
      switch (wParam) {
        case kCopyProtect:
        case kStamp:
          OnMethodRadio(hDlg, LOWORD(wParam));
          return 1;
        case MAKEWPARAM(kEffect, CBN_SELENDOK):
        case MAKEWPARAM(kCpPlacement, CBN_SELENDOK):
        case MAKEWPARAM(kPattern, CBN_SELENDOK):
        case MAKEWPARAM(kCpColor, CBN_SELENDOK):
        case MAKEWPARAM(kSsPlacement, CBN_SELENDOK):
        case MAKEWPARAM(kSsColor, CBN_SELENDOK):
          OnMethodSelection(hDlg, LOWORD(wParam));
          return 1;
        case kCpColorSetting:
        case kSsColorSetting:
          OnColorSetting(hDlg, LOWORD(wParam));
          return 1;
        case kReflect:
          OnMethodReflect(hDlg);
          return 1;
        case kDefault:
          OnMethodDefault(hDlg);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}
