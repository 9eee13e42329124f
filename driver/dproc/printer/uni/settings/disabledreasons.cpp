// The disabled-control reasons of the information icons.
#include "settings/disabledreasons.h"

#include <cstring>
#include <initializer_list>

#include "colour/dlmanager.h"
#include "devicelink/devlinkversion.h"
#include "easyset/easyseteditem.h"
#include "framework/overlayfolder.h"
#include "messagetables.h"
#include "modeldata/optiontables.h"
#include "msgformat.h"
#include "modeldata/capability.h"
#include "overlay/deviceformlist.h"
#include "overlay/formlist.h"
#include "settings/builtinrules.h"
#include "settings/devcaps.h"
#include "settings/devoptions.h"
#include "settings/engine.h"
#include "settings/papergeometry.h"
#include "settings/ruleenv.h"
#include "settings/switchtables.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "overlay/wmklistitem.h"

LONG OhpInterleaveAllowed = 0;

namespace {

#define REASON_FORMAT_LENGTH 350

// One icon row's text operations over the locked ToolChipStr table.
struct Reasons {
  InfoIconEntry& row;
  const WCHAR* table;

  LPCWSTR Entry(LONG n) const { return GetMessageEntry(table, n); }
  bool Present(LONG n) const { return Entry(n)[0] != 0; }
  void Add(LONG n) {
    row.bOn = 1;
    AppendHintLine(row.szText, INFO_ICON_TEXT_LENGTH, Entry(n));
  }
  void AddIfPresent(LONG n) {
    if (Present(n)) Add(n);
  }
  void Heading(LONG k) {
    const DWORD bit = 1u << (k - 1);
    row.bOn = 1;
    if (row.dwFlags & bit) return;
    AppendHintLine(row.szText, INFO_ICON_TEXT_LENGTH, Entry(k));
    // The heading's closing line-break escape goes: the reasons follow on lines of their own. A
    // heading written without one keeps its last characters.
    const int n = lstrlenW(row.szText);
    if (n >= 2 && row.szText[n - 2] == u'\\' && row.szText[n - 1] == u'n') row.szText[n - 2] = 0;
    row.dwFlags |= bit;
  }
  void HeadingSpaced(LONG k) {
    const DWORD bit = 1u << (k - 1);
    row.bOn = 1;
    if (row.dwFlags & bit) return;
    if (row.szText[0]) {
      // An empty line between the groups: the line break here and the one the heading brings.
      const int n = lstrlenW(row.szText);
      if (n + 2 < INFO_ICON_TEXT_LENGTH) {
        row.szText[n] = u'\r';
        row.szText[n + 1] = u'\n';
        row.szText[n + 2] = 0;
      }
    }
    Heading(k);
  }
  // The entry as a format (wsprintf placeholders, checked against the arguments), cut at 349
  // characters.
  void AddFormat(LONG n, std::initializer_list<FormatArg> args) {
    WCHAR szOut[REASON_FORMAT_LENGTH] = {};
    FormatModelText(szOut, REASON_FORMAT_LENGTH, Entry(n), args.begin(), static_cast<int>(args.size()));
    row.bOn = 1;
    AppendHintLine(row.szText, INFO_ICON_TEXT_LENGTH, szOut);
  }
  void AddFormatText(LONG n, LPCWSTR pszArg) { AddFormat(n, {{FORMAT_ARG_STRING, 0, pszArg}}); }
};

bool BookletMarked() {
  // The "Booklet" row marked unavailable by the rules: it stands in the two-sided table (and in
  // the N-up table of models that list it there).
  for (const DoubleSidesOptionRow* r = GetDoubleSidesOptionTable(); r->head.szKeyword[0]; ++r)
    if (lstrcmpiA(r->head.szKeyword, "Booklet") == 0 && r->head.bRuleDisabled) return true;
  if (BuiltInOptionTable* t = FindBuiltInOptionTable("Nup")) {
    for (DWORD i = 0; i < t->dwCapacity; ++i) {
      OptionEntry* r = OptionTableRow(t, i);
      if (!r || !r->szKeyword[0]) break;
      if (lstrcmpiA(r->szKeyword, "Booklet") == 0 && r->bRuleDisabled) return true;
    }
  }
  return false;
}

// The shared overlay folder of the device options as a terminated text.
struct FolderPath {
  WCHAR c[262];
};
FolderPath SharedFolderPath(const DEVOPTION* d) {
  FolderPath path = {};
  std::memcpy(path.c, d->szOverlaySharedPath, sizeof d->szOverlaySharedPath);
  return path;
}

// The form selected in the overlay list carries the shared-folder flag (32-bit at byte 248 of
// its entry).
bool SelectedFormIsShared(HWND hPage) {
  HWND hList = GetDlgItem(hPage, 1326);
  if (!hList) return false;
  const LRESULT sel = SendMessageW(hList, LB_GETCURSEL, 0, 0);
  if (sel < 0) return false;
  const LRESULT data = SendMessageW(hList, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
  if (data == 0 || data == LB_ERR) return false;
  LONG shared = 0;
  std::memcpy(&shared, reinterpret_cast<const BYTE*>(data) + 248, sizeof shared);
  return shared == 1;
}

// The block of a watermark list entry; null for no entry or an entry without one.
const WatermarkListItem* WatermarkItemAt(HWND hPage, LRESULT index) {
  HWND hList = GetDlgItem(hPage, IDC_WATERMARK_LIST);
  if (!hList || index < 0) return nullptr;
  const LRESULT data = SendMessageW(hList, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<const WatermarkListItem*>(data);
}
const WatermarkListItem* SelectedWatermarkItem(HWND hPage) {
  HWND hList = GetDlgItem(hPage, IDC_WATERMARK_LIST);
  return hList ? WatermarkItemAt(hPage, SendMessageW(hList, LB_GETCURSEL, 0, 0)) : nullptr;
}

// The sheet's overlay form lists hold a form: its own or shared-folder forms for host forms, the
// registered device forms (or the list's fourth slot) for device forms.
bool HasHostForm(const SheetWorkArea* w) {
  return w && (GetFormListHead(w->pFormList) || GetSharedFormListHead(w->pFormList));
}
bool HasDeviceForm(const SheetWorkArea* w) {
  return w && (GetDeviceFormListHead(w->pDeviceFormList) || GetDeviceFormListAux(w->pDeviceFormList));
}

bool IsControlEnabled(HWND hPage, LONG lId) {
  HWND h = GetDlgItem(hPage, lId);
  return h && IsWindowEnabled(h);
}

}  // namespace

LONG IsAuthOptionSelected(HWND hPage, const void* pDevOptionTable) {
  HWND hList = GetDlgItem(hPage, 1078);
  const DevOptionEntry* pTable = static_cast<const DevOptionEntry*>(pDevOptionTable);
  if (!hList || !pTable) return 0;
  const LRESULT sel = SendMessageW(hList, LB_GETCURSEL, 0, 0);
  if (sel < 0) return 0;
  const LONG lId = static_cast<LONG>(SendMessageW(hList, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
  for (const DevOptionEntry* d = pTable; d->head.szKeyword[0]; ++d) {
    if (d->head.nValue != lId) continue;
    return lstrcmpiA(d->head.szKeyword, "DevUserAuthentication") == 0 ||
                   lstrcmpiA(d->head.szKeyword, "DevAccountTrack") == 0
               ? 1
               : 0;
  }
  return 0;
}

LONG BuildDisabledReasons(HWND hPage, InfoIconEntry* pTable) {
  LPPROPSHEETPAGEW pPage = GetEnginePage(hPage);
  OEMDEV* o = pPage ? GetSheetOemDev(pPage) : nullptr;
  const DEVOPTION* d = pPage ? GetSheetDevOption(pPage) : nullptr;
  const SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  const CMNDCDATA* m = g_pCmnDevCap;
  if (!pTable || !o || !m) return 1;
  HGLOBAL hTable = GetToolChipStrTable();
  const WCHAR* t = hTable ? static_cast<const WCHAR*>(GlobalLock(hTable)) : nullptr;
  if (!t) return 1;

  const bool vista = g_EngineEnv.bVistaOrLater != 0;
  const bool connection = g_EngineEnv.bConnection != 0;
  const bool admin = g_EngineEnv.bPrinterAdmin != 0;
  const bool mono = g_EngineEnv.bMonoDriver != 0;
  const bool splwow = IsSplWow64Host() != 0;
  const bool explorer = IsExplorerHost() != 0;
  const bool emfSwitch = d && d->nEMFSpool != 0;
  const DWORD excelJobCtrl = w ? w->ExcelJobCtrlOn : 0;
  // The watermark dialog: whether its selected watermark is shared (1) or personal (2), and the
  // selected entry of its list.
  const DWORD wmkMode = w ? (w->DlgEditFlags & SHEET_WMK_SHARE_MASK) >> SHEET_WMK_SHARE_SHIFT : 0;
  const WatermarkListItem* selWmk = SelectedWatermarkItem(hPage);

  for (InfoIconEntry* p = pTable; p->lControlId; ++p) {
    if (!HasDlgItem(hPage, p->lControlId)) continue;
    Reasons r{*p, t};
    switch (p->lControlId) {
      case 2354:
        if (m->PrintWithBlack && o->nColorMode != 1) {
          if (!(p->dwFlags & 1)) {
            r.row.bOn = 1;
            AppendHintLine(p->szText, INFO_ICON_TEXT_LENGTH, r.Entry(1));
            p->dwFlags |= 1;
          }
          r.Add(271);
        }
        break;
      case 2262:
      case 2264:
        if (explorer || splwow) r.AddIfPresent(311);
        break;
      case 2280:
        if (m->byDevInfo_dmColor == 3 && excelJobCtrl == 1) r.Add(255);
        break;
      case 3179:
        if (m->CopyProtect == 2 && o->nCSE_CopyProtectOp != 2) {
          r.Heading(1);
          r.Add(230);
        }
        break;
      case 3205:
      case 3208:
      case 3221:
        if (m->CopyProtect == 2 && o->nCSE_CopyProtectOp == 4) {
          r.Heading(2);
          r.Add(231);
        }
        break;
      case 3105:
        if (m->Overlay_Shared && d && d->nOverlayShared && !IsOverlaySharedFolderPresent(d)) {
          p->bOn = 1;
          if (r.Present(336)) r.AddFormatText(336, SharedFolderPath(d).c);
        }
        if (m->Overlay_DlgType == 2 && o->nOverlay_Switch_op == 2) {
          if (m->BookletPrint == 0 && !mono && o->nColorMode == 1) r.Add(155);
          if (!HasHostForm(w)) r.Add(323);
        }
        break;
      case 3286:
        if (m->Overlay_Shared && d && d->nOverlayShared && !IsOverlaySharedFolderWritable(d) &&
            r.Present(334))
          r.AddFormatText(334, SharedFolderPath(d).c);
        break;
      case 3289: {
        // The selected overlay form lies in the shared folder: say so, else the icon goes.
        if (m->Overlay_Shared && d && d->nOverlayShared && SelectedFormIsShared(hPage)) {
          if (r.Present(335)) r.AddFormatText(335, SharedFolderPath(d).c);
        } else {
          p->bOn = 0;
        }
        break;
      }
      case 3283:
        // The machines whose DevLink version lets the driver user and password be set.
        if (m->DLNKDriverUserPassword && w && !w->bDLNKUserPassAllowed) {
          const DevOptionEntry* pOptions = static_cast<const DevOptionEntry*>(GetDevOptionTable());
          const LONG machines = GetOpMachineCount(pOptions), phases = GetOpMachinePhaseCount(pOptions);
          for (LONG i = 0; i < machines; ++i) {
            LPCSTR pszMachine = GetOpMachineName(pOptions, i);
            if (!pszMachine || !pszMachine[0]) continue;
            if (HasMultipleDLNKVersions(FindDLNKVersionList(m, pszMachine)) && phases > 0) {
              for (LONG j = 0; j < phases && r.Present(331); ++j) {
                if (!AllowsDrvUserPass(
                        GetMachineDLNKVersion(m, pOptions, pszMachine, GetOpMachinePhaseName(pOptions, j))))
                  continue;
                r.Heading(1);
                r.AddFormat(331, {{FORMAT_ARG_STRING, 0, GetOpMachineDispName(pOptions, i)},
                                  {FORMAT_ARG_STRING, 0, GetOpMachinePhaseDispName(pOptions, j)}});
              }
            } else if (r.Present(330) &&
                       AllowsDrvUserPass(GetMachineDLNKVersion(m, pOptions, pszMachine, nullptr))) {
              r.Heading(1);
              r.AddFormatText(330, GetOpMachineDispName(pOptions, i));
            }
          }
        }
        break;
      case 2504: {
        const DevOptionEntry* pOptions = static_cast<const DevOptionEntry*>(GetDevOptionTable());
        const bool bAuth =
            d && pOptions &&
            (MatchDevOptionValue(d, pOptions, "DevUserAuthentication", "DevUserAuthentic_Engin") ||
             MatchDevOptionValue(d, pOptions, "DevUserAuthentication", "DevUserAuthentic_GeneralSV") ||
             MatchDevOptionValue(d, pOptions, "DevUserAuthentication", "DevUserAuthentic_InterSV") ||
             MatchDevOptionValue(d, pOptions, "DevAccountTrack", "DevAccountTrack_Ena"));
        if (!vista && connection && m->EMFSpool && emfSwitch && bAuth) {
          r.Heading(2);
          r.AddIfPresent(315);
        }
        break;
      }
      case 2501:
        if (m->EmailNotify && IsControlEnabled(hPage, 1218)) r.Add(301);
        break;
      case 2502:
        if (m->EMFSpool && IsAuthOptionSelected(hPage, GetDevOptionTable())) {
          if (!vista && connection) {
            r.Heading(2);
            r.AddIfPresent(315);
          } else if (!connection) {
            r.Heading(3);
            r.AddIfPresent(315);
          }
        }
        break;
      case 2503: {
        if (!m->EMFSpool) break;
        LONG list[4];
        int count = 0;
        if (m->UserAuthentication)
          for (LONG n : {316, 317, 318}) list[count++] = n;
        if (m->AccountTrackSetting) list[count++] = 319;
        bool any = false;
        for (int i = 0; i < count; ++i) any = any || r.Present(list[i]);
        if (any && ((!vista && connection) || !connection)) {
          r.Heading(connection ? 6 : 7);
          for (int i = 0; i < count; ++i) r.AddIfPresent(list[i]);
        }
        if (connection && !vista) {
          if (r.Present(329)) {
            r.HeadingSpaced(9);
            r.Add(329);
          }
          // Secure print fixed by the device's flag (kind 1) or by its option (kind 2).
          const DevOptionEntry* pOptions = static_cast<const DevOptionEntry*>(GetDevOptionTable());
          const LONG fixed = m->FixSecurePrintKind == 1 || (m->FixSecurePrintKind == 2 && pOptions)
                                 ? (IsFixSecurePrint(m, d, pOptions) ? m->FixSecurePrintKind : 0)
                                 : 0;
          if (fixed && r.Present(fixed == 1 ? 326 : 327)) {
            r.HeadingSpaced(1);
            r.Add(fixed == 1 ? 326 : 327);
          }
        }
        break;
      }
      case 2523:
        if (!vista && (explorer || splwow) && connection) r.AddIfPresent(311);
        break;
      case 2533:
        if (!vista && connection && m->Overlay && m->EMFSpool && emfSwitch && splwow) {
          r.Heading(1);
          r.AddIfPresent(304);
        }
        break;
      case 2534:
        if (m->VerifyAuthentic && m->EMFSpool) {
          if (!connection) {
            r.Heading(3);
            r.AddIfPresent(315);
          } else if (!vista) {
            r.Heading(2);
            r.AddIfPresent(315);
          }
        }
        break;
      case 2544:
        if (m->ImageCompression && o->nColorMode == 1) {
          r.Heading(2);
          r.Add(254);
        }
        break;
      case 2563:
        r.Add(IsControlGreyed(2551, 2555, g_pFeatureControlTable) ? 170 : 171);
        break;
      case 2596:
        r.Heading(1);
        if (m->EMFSpool && emfSwitch) r.Add(304);
        if (vista && splwow) {
          if (o->bWmk) r.Add(312);
          if (o->CoverPrinter.bSeparator) r.Add(314);
        }
        break;
      case 2260:
        if (IsExcelHost() && excelJobCtrl == 1) r.Add(41);
        break;
      case 2191:
        if (m->CopyProtect == 256 && !vista && (explorer || splwow) && connection) r.AddIfPresent(311);
        break;
      case 2214:
        if (m->EMFSpool && !vista && connection && splwow && emfSwitch) {
          r.Heading(1);
          r.Add(304);
        }
        break;
      case 2216:
        if (m->nTextFitResolution >= 1 && m->nTextFitSize >= 1 && r.Present(164))
          r.AddFormat(164, {{FORMAT_ARG_NUMBER, m->nTextFitResolution, nullptr},
                            {FORMAT_ARG_NUMBER, m->nTextFitSize, nullptr}});
        else if (m->BookletPrint && !mono && o->nColorMode == 1)
          r.Add(153);
        else if (!m->BookletPrint && !mono && o->nColorMode == 1)
          r.Add(152);
        break;
      case 2547:
        if (!admin && wmkMode == 1 && selWmk && selWmk->bShared == 0) r.Add(151);
        break;
      case 2217:
        if (admin && CountSharedWatermarks(hPage) >= 30 && CountPersonalWatermarks(hPage) >= 20)
          r.Add(182);
        else if (!admin && CountPersonalWatermarks(hPage) >= 20)
          r.Add(183);
        break;
      case 2218:
        if (!admin && wmkMode == 1 && selWmk && selWmk->bShared == 0) r.Add(184);
        if (!p->bOn && selWmk && selWmk->bShared != 0) r.Add(185);
        break;
      case 2219:
        if (!admin) {
          r.Add(20);
        } else if (selWmk && wmkMode != 1) {
          if (CountSharedWatermarks(hPage) >= 30) r.Add(22);
        } else if (selWmk) {
          // The job's watermark: a built-in shared one stays shared; a personal copy needs room.
          const WatermarkListItem* job = WatermarkItemAt(hPage, o->wWmkListPos);
          if (job && job->bShared == 1) {
            if (job->rec.szKey[0])
              r.Add(186);
            else if (CountPersonalWatermarks(hPage) >= 20)
              r.Add(21);
          }
        }
        break;
      case 1995:
        // Saving a set: who may share, and room in the sheet's lists.
        if (!admin)
          r.Add(20);
        else if (w && CountSharedEasySets(w->pEasySetList) >= 30)
          r.Add(22);
        else if (w && CountPersonalEasySets(w->pEasySetList) >= 20)
          r.Add(21);
        break;
      case 1927:
        // Sharing the edited set.
        if (const EasySetEntry* e =
                EditEasySetSelIndex >= 0 ? EasySetEditItemSet(hPage, EditEasySetSelIndex) : nullptr) {
          if (!admin && e->kind == EASYSET_KIND_PERSONAL)
            r.Add(20);
          else if (admin && e->kind == EASYSET_KIND_SHARED && e->header.protect == 0 &&
                   CountEasySetEditItems(hPage, EASYSET_KIND_PERSONAL) >= 20)
            r.Add(21);
          else if (admin && e->kind == EASYSET_KIND_PERSONAL &&
                   CountEasySetEditItems(hPage, EASYSET_KIND_SHARED) >= 30)
            r.Add(22);
        }
        break;
      case 1929:
        if (EditEasySetSelIndex >= 0 && EasySetEditItemSet(hPage, EditEasySetSelIndex) &&
            CountEasySetEditItems(hPage, EASYSET_KIND_PERSONAL) >= 20)
          r.Add(4);
        break;
      case 2222:
        // Trailing marks need the device: without the option and without an address, no device.
        if (d && d->bTrailMark == 0 && w && w->szPrinterAddress[0] == 0) r.Add(282);
        break;
      case 2220:
        if (m->SelectColor2Color && o->nColorMode != 2) r.Add(250);
        break;
      case 2221:
        if (o->ColorAdjustMFP.nMatchSettings == 1 && o->ColorAdjustMFP.nMatchType == 0) r.Add(270);
        break;
      case 2223:
      case 2224:
        if (!BookletMarked() && (o->nDuplex == 3 || o->nDuplex == 4) && m->BookletPrint)
          r.Add(p->lControlId == 2223 ? 73 : 74);
        break;
      case 1425:
        if (o->nDuplex == 1) r.Add(101);
        break;
      case 1548: {
        HWND hList = GetDlgItem(hPage, 1547);
        if (hList && SendMessageW(hList, LB_GETCOUNT, 0, 0) == 10) r.Add(292);
        break;
      }
      case 1399:
        if (o->nDuplex == 1)
          r.Add(91);
        else if (o->bBindingSame)
          r.Add(90);
        break;
      case 1108:
        // The automatic tray is the first row of the tray keyword table.
        if (m->PaperSourceTraySetting && o->nDefaultSource != TrayKeywordTable[0].nTrayId) r.Add(40);
        break;
      case 1119:
        if (o->nColorMatch != 8) r.Add(252);
        break;
      case 1140:
        if (m->EMFSpool && !vista && connection && emfSwitch && r.Present(315)) {
          r.HeadingSpaced(8);
          r.Add(315);
        }
        break;
      case 1153:
        if (m->BCoverPrint && !BookletMarked() && (o->nDuplex == 3 || o->nDuplex == 4) && o->bFrontCover &&
            o->bBackCover)
          r.Add(131);
        break;
      case 1154:
        if (m->OHP_Interleave && m->OHPPrint) {
          OhpInterleaveAllowed = IsControlGreyed(0, 1214, g_pFeatureControlTable) ? 0 : 1;
          // Interleaving transparencies cannot meet uncollated copies on a transparency tray.
          const OptionEntry* ohp = FindFeatureOption(u"MediaType", "OHP");
          if (!ohp) ohp = FindFeatureOption(u"MediaType", "OHP2");
          if (ohp && GetTrayMediaType(m, TRAY_DOCUMENT_SOURCE, o) == ohp->nValue && !o->bCollate &&
              o->nCopies >= 2) {
            OhpInterleaveAllowed = 0;
            r.Add(132);
            o->bOHP = 0;
          }
        }
        break;
      case 1158:
        if (m->SeparatePagePrint && !vista && (explorer || splwow) && connection) r.AddIfPresent(311);
        break;
      case 1167:
        if (m->CopyProtect == 256 && m->CopyProtect_DriverDlg == 1 && m->CopyProtect_DlgType == 1 &&
            o->bCopyProtect && r.Present(332)) {
          r.Heading(1);
          r.Add(332);
        }
        break;
      case 1219: {
        if (connection) {
          if (m->EMFSpool && emfSwitch && splwow) {
            r.Heading(1);
            r.AddIfPresent(304);
          }
          if (vista && (o->bWmk || o->CoverPrinter.bSeparator || o->bCopyProtect)) {
            if (o->bWmk && r.Present(312)) {
              r.Heading(1);
              r.Add(312);
            }
            if (o->CoverPrinter.bSeparator && r.Present(314)) {
              r.Heading(1);
              r.Add(314);
            }
            if (o->bCopyProtect && m->CopyProtect == 256 && r.Present(332)) {
              r.Heading(1);
              r.Add(332);
            }
          }
          if (p->szText[0]) AppendHintLine(p->szText, INFO_ICON_TEXT_LENGTH, u"");
        }
        if (m->BookletPrint == 0 && !mono && o->nColorMode == 1) r.Add(155);
        const bool noForm = m->Overlay_DlgType == 1 || m->Overlay_DlgType == 2 ? !HasHostForm(w)
                            : m->Overlay_DlgType == 0                          ? !HasDeviceForm(w)
                                                                               : true;
        if (!mono && m->BookletPrint && o->nColorMode == 1 &&
            !((o->nDuplex == 3 || o->nDuplex == 4) && noForm))
          r.Add(156);
        if (noForm)
          r.Add(158);
        else if (m->BookletPrint && (o->nDuplex == 3 || o->nDuplex == 4))
          r.Add(157);
        break;
      }
      case 1530:
        if (m->ColorSetting_DLMgr && !IsInstalledDLManager()) r.Add(205);
        break;
      case 1192:
        if (m->PrinterOverlay_DLMgr && m->Overlay_DlgType != 1 && m->Overlay_DlgType != 2 &&
            !IsInstalledDLManager())
          r.Add(205);
        break;
      case 1297:
        if (!IsControlGreyed(0, 1013, g_pFeatureControlTable) && IsExcelHost() && excelJobCtrl == 1)
          r.Add(253);
        break;
      default:
        break;
    }
  }
  GlobalUnlock(hTable);
  return 1;
}
