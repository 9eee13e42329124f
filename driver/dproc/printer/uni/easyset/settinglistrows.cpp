// The setting list's rows of the Basic, Layout, Finishing, Cover Page and Other tabs, and the two
// paper texts of the Basic tab.
#include <cstring>

#include "controllimits.h"
#include "dialogs/custompaper.h"
#include "easyset/settinglist.h"
#include "framework/preview.h"
#include "framework/queries.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include "msgformat.h"
#include "settings/bindingedges.h"
#include "settings/devcaps.h"
#include "settings/papergeometry.h"
#include "settings/paperlists.h"
#include "settings/ruleenv.h"
#include "settings/sheetpaperlists.h"

namespace {

// The capability record can be null, so code that reads a field straight from it has to test the
// pointer first, as AppendPaperSize does.
const CMNDCDATA* Cap() {
  return g_pCmnDevCap;
}
// Takes a pointer to member, so a filler names the capability field and gets a yes or no; any
// nonzero value counts as present.
bool Switch(LONG CMNDCDATA::*field) {
  return SettingCapValue(field) != 0;
}

// Frames every filler: drawing suspended, rows cleared, rows added, columns sized, drawing back.
class FillFrame {
 public:
  // Drawing goes off before the old rows are deleted, so the user sees neither the emptied list
  // nor the rows arriving one by one.
  FillFrame(HWND hList, bool separators) : hList_(hList), separators_(separators) {
    SendMessageW(hList_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hList_, LVM_DELETEALLITEMS, 0, 0);
  }
  // Runs when the filler returns, on any path. The columns are sized here because their widths
  // depend on the finished rows, and drawing comes back last so that the list is painted once,
  // complete.
  ~FillFrame() {
    AutoSizeListColumns(hList_);
    if (separators_) FillSeparatorRows(hList_);
    SendMessageW(hList_, WM_SETREDRAW, TRUE, 0);
  }

 private:
  HWND hList_;
  bool separators_;
};

// True for the codes whose name alone does not tell the size: 256, codes with bit 0x1000 set, and
// the eleven codes 512 to 522. The callers add the measurements only for these.
bool IsCustomPaperCode(LONG code) {
  return code == 256 || (code & 0x1000) || (code >= 512 && code <= 522);
}

// Name, then the size in millimetres or inches for a custom paper.
void AppendPaperSize(LPWSTR pszText, DWORD cchText, LONG code, BYTE unit, LONG width, LONG length,
                     const SIZE32& userInches) {
  // pszText is both the source of the name and the target of the formatted text, so the name is
  // copied aside before it is overwritten.
  WCHAR name[SETTING_LIST_TEXT_CHARS] = {};
  lstrcpynW(name, pszText, SETTING_LIST_TEXT_CHARS);
  WCHAR w[32] = {}, l[32] = {};
  if (!unit) {
    // Microns are rounded to tenths of a millimetre, and the 10 tells FormatDecimal the scale. For
    // a width of 210000, (210000 + 50) / 100 gives 2100, which stands for 210 mm.
    FormatDecimal((width + 50) / 100, 10, w, 32);
    FormatDecimal((length + 50) / 100, 10, l, 32);
    FormatSettingText(pszText, cchText, u"%s (%sx%smm)", name, w, l);
  } else {
    // Chooses thousandths of an inch over hundredths. The divisor passed to FormatDecimal below
    // follows the same flag, so the two must change together.
    const bool fine = Cap() && Cap()->nPaperSizeFigure;
    LONG cx, cy;
    // Code 256 uses the inch values the user's setting already holds instead of converting back
    // from microns. They are not rescaled, so they have to be in the unit that the divisor below
    // assumes.
    if (code == 256) {
      cx = userInches.cx;
      cy = userInches.cy;
    } else if (fine) {
      // One thousandth of an inch is 25.4 microns, hence times 10 over 254, with 127 added to
      // round to nearest. A width of 210000 gives 2100127 / 254 = 8268, or 8.268 inches. The
      // product is formed in 64 bits so that a large width cannot overflow.
      cx = static_cast<LONG>((static_cast<LONGLONG>(width) * 10 + 127) / 254);
      cy = static_cast<LONG>((static_cast<LONGLONG>(length) * 10 + 127) / 254);
    } else {
      cx = MicronsToHundredthInch(width);
      cy = MicronsToHundredthInch(length);
    }
    FormatDecimal(cx, fine ? 1000 : 100, w, 32);
    FormatDecimal(cy, fine ? 1000 : 100, l, 32);
    FormatSettingText(pszText, cchText, u"%s (%sx%s\")", name, w, l);
  }
}

}  // namespace

// Builds both texts in local buffers and copies them out at the end, cut to the caller's sizes.
// Either output may be left out by passing null or a zero size, and a null pOemDev leaves both
// texts empty.
void GetEasySetPaperNames(LPPROPSHEETPAGEW pPage, const OEMDEV* pOemDev, LPWSTR pszIn, DWORD cchIn,
                          LPWSTR pszOut, DWORD cchOut) {
  if (pszIn && cchIn) pszIn[0] = 0;
  if (pszOut && cchOut) pszOut[0] = 0;
  if (!pOemDev) return;
  LONG inW = 0, inL = 0, outW = 0, outL = 0;
  GetListPaperSize(Cap(), GetSheetPaperList(pPage), GetSheetPaperCount(pPage), pOemDev, pOemDev->nPaperSize,
                   FALSE, &inW, &inL);
  bool samePaper = false;
  const LONG outCode = pOemDev->nOutPaperSize;
  // Output codes 356 and 357 mean the output sheet has the input's size, so no lookup is made.
  // Code 358 skips the lookup too and keeps zero measurements; these are never shown, because 358
  // is not a custom paper code.
  if (outCode == 356 || outCode == 357) {
    outW = inW;
    outL = inL;
    samePaper = true;
  } else if (outCode != 358) {
    GetListPaperSize(Cap(), GetSheetOutPaperList(pPage), GetSheetOutPaperCount(pPage), pOemDev, outCode, TRUE,
                     &outW, &outL);
  }

  WCHAR in[SETTING_LIST_TEXT_CHARS] = {};
  BYTE unit = 0;
  GetPaperSizeDispName(pOemDev->nPaperSize, pPage, in, SETTING_LIST_TEXT_CHARS - 1, 1, &unit);
  if (IsCustomPaperCode(pOemDev->nPaperSize))
    AppendPaperSize(in, SETTING_LIST_TEXT_CHARS, pOemDev->nPaperSize, unit, inW, inL,
                    pOemDev->sizInUserDefPaperIN);

  WCHAR out[SETTING_LIST_TEXT_CHARS] = {};
  if (samePaper) {
    // The finished input text, with any measurements, is the fallback. When the OutPaperSize table
    // has a name for the code, that name replaces it.
    lstrcpynW(out, in, SETTING_LIST_TEXT_CHARS);
    DWORD stride = 0;
    const BYTE* rows = FindSettingOptionList("OutPaperSize", &stride);
    if (LPCWSTR name = FindOptionName(rows, stride, outCode)) lstrcpynW(out, name, OPTION_NAME_SIZE + 1);
  } else {
    // The output paper gets its own unit, so an input shown in millimetres can stand beside an
    // output shown in inches.
    BYTE outUnit = 0;
    GetPaperSizeDispName(outCode, pPage, out, SETTING_LIST_TEXT_CHARS - 1, 3, &outUnit);
    if (IsCustomPaperCode(outCode))
      AppendPaperSize(out, SETTING_LIST_TEXT_CHARS, outCode, outUnit, outW, outL,
                      pOemDev->sizOutUserDefPaperIN);
  }
  // lstrcpynW counts the terminator in its limit, so a text that is too long is cut and still ends
  // properly.
  if (pszIn && cchIn) lstrcpynW(pszIn, in, static_cast<int>(cchIn));
  if (pszOut && cchOut) lstrcpynW(pszOut, out, static_cast<int>(cchOut));
}

// Works out the paper texts and the media first, and only then opens the frame and adds the rows
// from top to bottom. The order of the calls below is the order in the list.
void FillBasicTab(LPPROPSHEETPAGEW pPage, HWND hList, const SettingFileHeader* pRecord) {
  const OEMDEV* o = pRecord->pOemDev;
  WCHAR inPaper[SETTING_LIST_TEXT_CHARS] = {}, outPaper[SETTING_LIST_TEXT_CHARS] = {};
  GetEasySetPaperNames(pPage, o, inPaper, SETTING_LIST_TEXT_CHARS, outPaper, SETTING_LIST_TEXT_CHARS);

  // The media of the paper source: the document's media type unless a tray record is taken.
  TRAYINFO tray{};
  // Only the media type is filled in here. Weight, colour and punching stay zero, which is why
  // their rows below also require that a tray record was taken.
  tray.nPaperType2 = o->nMediaType;
  bool taken = false;
  LONG autoTray = 7;
  // Looks up the id of the automatic tray in the model's keyword table, which ends at an empty
  // keyword. If the keyword is not there, 7 is used.
  for (const TrayKeywordRow* p = TrayKeywordTable; p->szKeyword[0]; ++p)
    if (std::strcmp(p->szKeyword, "InTrayAuto") == 0) {
      autoTray = p->nTrayId;
      break;
    }
  if (o->nDefaultSource == autoTray) {
    if (Switch(&CMNDCDATA::MediaTypeDetail)) {
      // Copies the bytes of the tray record into a local, so the rows below read one place
      // whichever source supplied it.
      std::memcpy(&tray, &o->PTInfoAuto, sizeof tray);
      taken = true;
    }
  } else if (Switch(&CMNDCDATA::PaperSourceTraySetting)) {
    const LONG i = GetTrayInfoIndex(Cap(), o->nDefaultSource, o);
    // The index is checked at both ends before it is used. A source without a tray record of its
    // own keeps the document's media type and shows no weight, colour or punching.
    if (i >= 0 && i < OEMDEV_TRAY_COUNT) {
      std::memcpy(&tray, &o->PTInfoEach[i], sizeof tray);
      taken = true;
    }
  }

  // The frame is declared before the writer, so it is destroyed after it: columns are sized and
  // drawing resumes only once the writer is finished.
  FillFrame frame(hList, false);
  SettingRowWriter w(hList);
  w.Row("ES_Orientation", 0);
  w.LabelValue(o->nOrientation == 1 ? "ES_Portrait" : "ES_Landscape");
  w.Row("ES_PaperSize", 0);
  w.Value(inPaper);
  w.Row("ES_OutPaperSize", 0);
  w.Value(outPaper);

  // The zoom label is a format of the model's zoom range; placeholders other than two numbers are
  // copied as they stand.
  WCHAR format[SETTING_LABEL_CHARS] = {}, label[SETTING_LABEL_CHARS] = {};
  // The label text holds the placeholders, and the range comes from the model, so the row name
  // shows the limits in force for this device.
  GetSettingLabel("ES_Zoom", format, SETTING_LABEL_CHARS);
  const FormatArg range[2] = {{FORMAT_ARG_NUMBER, GetZoomMin(), nullptr},
                              {FORMAT_ARG_NUMBER, GetZoomMax(), nullptr}};
  FormatModelText(label, SETTING_LABEL_CHARS, format, range, 2);
  w.RowWithLabel(label, 0, 0);
  w.LabelValue(o->bScaleAuto ? "ES_ZoomAuto" : "ES_ZoomManual");
  WCHAR scale[16] = {};
  FormatSettingText(scale, 16, u"%d%%", static_cast<int>(o->nScale));
  w.Value2(scale);

  w.Row("ES_InTray", 0);
  w.Option("InTray", o->nDefaultSource);
  w.Row("ES_MediaType", 0);
  w.Option("MediaType", tray.nPaperType2);
  // Needs both a tray record and the device capability; without the record the weight would be
  // only the zero from the initialised local.
  if (taken && Switch(&CMNDCDATA::MediaWeight)) {
    w.Row("ES_MediaWeight", 0);
    w.Option("MediaWeight", tray.nPaperWeight);
  }
  if (taken && Switch(&CMNDCDATA::MediaColor)) {
    w.Row("ES_MediaColor", 0);
    w.Option("MediaColor", tray.nPaperColor);
  }
  if (taken && Switch(&CMNDCDATA::MediaPrePunched)) {
    w.Row("ES_MediaPrePunched", 0);
    w.Option("MediaPrePunched", tray.nPaperPrePunched);
  }
  w.Row("ES_Copies", 0);
  w.Number(o->nCopies);
  if (Switch(&CMNDCDATA::Collate)) w.Check("ES_Collate", 0, o->bCollate);
  if (Switch(&CMNDCDATA::JobOffset)) w.Check("ES_JobOffset", 0, o->bJobOffset);
  if (Switch(&CMNDCDATA::PaperOption1)) w.Check("ES_PaperOption1", 0, o->bPaperOption1);
  if (Switch(&CMNDCDATA::PaperOption2)) w.Check("ES_PaperOption2", 0, o->bPaperOption2);
}

// Rows appear in reading order, with the second argument giving the indent: 0 for a setting and 1
// or 2 for its details. A value call belongs to the row call just before it, so such pairs must
// stay together.
void FillLayoutTab(LPPROPSHEETPAGEW pPage, HWND hList, const SettingFileHeader* pRecord) {
  const OEMDEV* o = pRecord->pOemDev;
  FillFrame frame(hList, false);
  SettingRowWriter w(hList);
  // The values 7, 8 and 9 of nNup are the poster modes. They swap the page order and border rows
  // for the margin line row, and their option text is shown only on a device that has the Poster
  // capability.
  const bool poster = o->nNup == 7 || o->nNup == 8 || o->nNup == 9;

  w.Check("ES_Nup", 0, o->bNup);
  if (!poster || Switch(&CMNDCDATA::Poster))
    w.OptionIn(GetNupOptionTable(pPage), sizeof(OptionEntry146), o->nNup);
  if (!poster) {
    w.Row("ES_NupStyle", 1);
    w.Option("NupStyle", o->nPageLayout);
    w.Check("ES_BorderLine", 1, o->bNupBorder_ui);
    w.Option("BorderLine", o->bPageBorder);
  } else {
    w.Check("ES_PosterMarginLine", 1, o->nPosterMarginLine);
  }
  if (Switch(&CMNDCDATA::Engine2in1)) {
    w.Check("ES_Combination", 0, o->bLayout);
    w.Option("Combination", o->nLayoutMode);
  }
  w.Check("ES_Rotate180", 0, o->bRotate180);
  if (Switch(&CMNDCDATA::SaveBlankPaper)) w.Check("ES_SaveBlankPaper", 0, o->bStopBlankPaper);
  if (Switch(&CMNDCDATA::Chapter)) {
    w.Check("ES_Chapter", 0, o->bChapterMode);
    // 511 characters at most; the first 259 on the row, the rest (at most 252) on a row below.
    WCHAR chapter[512] = {};
    // Copies 511 characters into a zeroed buffer of 512, so the text is terminated even when the
    // field is full.
    std::memcpy(chapter, o->szChapterPage, sizeof(WCHAR) * 511);
    WCHAR head[260] = {};
    lstrcpynW(head, chapter, 260);
    w.Row("ES_ChapterText", 1);
    w.Value(head);
    // A text of 300 characters puts 259 on the first row and the other 41 on an unlabelled row
    // below it. A text of 259 or fewer needs no second row.
    if (lstrlenW(chapter) > 259) {
      WCHAR tail[253] = {};
      lstrcpynW(tail, chapter + 259, 253);
      w.RowWithLabel(u"", 1, 0);
      w.Value(tail);
    }
  }
  w.Row("ES_DoubleSides", 0);
  w.Option("DoubleSides", o->nDuplex);
  if (Switch(&CMNDCDATA::AdhesiveBind)) w.Check("ES_AdhesiveBind", 0, o->bMusenToji);
  // Values 3 and 4 of nDuplex are the ones that bring the booklet rows. The binding names come
  // from a portrait or a landscape table, because the same order value reads differently in each.
  if (Switch(&CMNDCDATA::BookletPrint) && GetOsClass() != 0 && (o->nDuplex == 3 || o->nDuplex == 4)) {
    w.Row("ES_BookletBinding", 1);
    w.Option(o->nOrientation == 1 ? "BookletBinding_Port" : "BookletBinding_Land", o->nBookletOrder);
    w.Check("ES_BookletBorder", 1, o->bBookletBorder);
  }
  if (Switch(&CMNDCDATA::BindingEdge)) {
    const LONG landscape = IsOemDevPaperLandscape(o);
    // The edge names depend on the paper's direction. When the direction is neither 0 nor 1, no
    // table fits and the row is left out.
    if (landscape == 0 || landscape == 1) {
      w.Row("ES_BindingEdge", 0);
      w.OptionIn(GetBindingEdgeTable(landscape ? "BindingEdge_PRN_Landscape" : "BindingEdge_PRN_Portrait"),
                 sizeof(OptionEntry), o->nBinding);
    }
  } else {
    w.Row("ES_BindingEdge", 0);
    w.Option("BindingEdge_MFP", o->nBinding);
  }
  if (Switch(&CMNDCDATA::BindingShift)) {
    const bool inch = o->byBindingUnit != 0;
    w.Check("ES_BindingShift", 0, o->bBinding);
    w.Row("ES_BindShift_Mode", 1);
    w.LabelValue(o->nBindingMode ? "ES_BindShift_Auto" : "ES_BindShift_Parallel");
    w.Row("ES_BindShift_Unit", 1);
    w.LabelValue(inch ? "ES_BindShift_Inch" : "ES_BindShift_MM");
    w.Row("ES_BindShift_Front", 1);
    // The two units are stored in separate fields with separate scales: inches in hundredths, so
    // 50 stands for 0.5, and millimetres as whole numbers.
    inch ? w.Hundredths(o->nBindingUp_Inch) : w.Number(o->nBindingUp);
    w.Row("ES_BindShift_Back", 1);
    inch ? w.Hundredths(o->nBindingDown_Inch) : w.Number(o->nBindingDown);
    w.Check("ES_BindShift_Same", 1, o->bBindingSame);
  }
  if (Switch(&CMNDCDATA::ImageShift)) {
    const bool inch = o->byImageShiftUnit != 0;
    // Writes one shift row at the deepest indent. Here millimetres are stored in tenths, unlike
    // the binding shift above, so 125 stands for 12.5 mm.
    auto shift = [&](LPCSTR key, SHORT mm, SHORT inches) {
      w.Row(key, 2);
      inch ? w.Hundredths(inches) : w.Tenths(mm);
    };
    w.Check("ES_ImageShift", 0, o->bImgShift);
    w.Row("ES_ImgShiftPrn_Unit", 1);
    w.LabelValue(inch ? "ES_ImgShiftPrn_Inch" : "ES_ImgShiftPrn_MM");
    w.Row("ES_ImgShiftPrn_Front", 1);
    shift("ES_ImgShiftPrn_FrontH", o->nFrontImgShiftX, o->nFrontImgShiftX_Inch);
    shift("ES_ImgShiftPrn_FrontV", o->nFrontImgShiftY, o->nFrontImgShiftY_Inch);
    w.Row("ES_ImgShiftPrn_Back", 1);
    shift("ES_ImgShiftPrn_BackH", o->nBackImgShiftX, o->nBackImgShiftX_Inch);
    shift("ES_ImgShiftPrn_BackV", o->nBackImgShiftY, o->nBackImgShiftY_Inch);
  }
  if (Switch(&CMNDCDATA::TABImageShift)) {
    w.Check("ES_TABImageShift", 0, o->bTABImageShift);
    w.Row("ES_TABImageShiftValue", 1);
    w.Tenths(o->nTABWidth_mm);
  }
  if (Switch(&CMNDCDATA::PrintPosition)) {
    w.Row("ES_PrintPositionSetting", 0);
    // A position outside 0 to 2 leaves the row with its label and no value.
    switch (o->nPrintPosition) {
      case 0:
        w.LabelValue("ES_PrnPos_TopEdge");
        break;
      case 1:
        w.LabelValue("ES_PrnPos_Center");
        break;
      case 2:
        w.LabelValue("ES_PrnPos_BackEdge");
        break;
    }
  }
}

// Each row or group depends on one capability, so a device without finishing options gets an empty
// list. Detail rows appear even when their main check is off, and then show the stored values.
void FillFinishingTab(LPPROPSHEETPAGEW, HWND hList, const SettingFileHeader* pRecord) {
  const OEMDEV* o = pRecord->pOemDev;
  FillFrame frame(hList, false);
  SettingRowWriter w(hList);
  if (Switch(&CMNDCDATA::Staple)) {
    w.Check("ES_Staple", 0, o->bStaple);
    w.Option("Staple", o->nStapleMode);
  }
  if (Switch(&CMNDCDATA::HolePunch)) {
    w.Check("ES_HolePunch", 0, o->bPunch);
    w.Option("HolePunch", o->nPunchNum);
  }
  if (Switch(&CMNDCDATA::Folding)) {
    w.Check("ES_Folding", 0, o->bFolding);
    w.Option("Folding", o->nFoldingMode);
  }
  if (Switch(&CMNDCDATA::CenterStaple)) w.Check("ES_CenterStaple", 0, o->bCenterStapleFold);
  if (Switch(&CMNDCDATA::CenterErase)) w.Check("ES_CenterErase", 0, o->bCenterErase);
  if (Switch(&CMNDCDATA::Trim)) w.Check("ES_Trim", 0, o->bTrim);
  if (Switch(&CMNDCDATA::DivideOutput)) {
    w.Check("ES_DivideOutput", 0, o->bPageLoop);
    w.Row("ES_DivideFinish", 1);
    w.Number(o->nPageLoopNum);
  }
  if (Switch(&CMNDCDATA::OutputTray)) {
    w.Row("ES_OutputTray", 0);
    w.Option("OutputTray", o->nOutBin);
  }
  if (Switch(&CMNDCDATA::OutputOrder)) {
    w.Row("ES_OutputOrder", 0);
    w.Option("OutputOrder", o->nOutputMode);
  }
  if (Switch(&CMNDCDATA::PaperArrangement)) {
    w.Row("ES_PaperArrangement", 0);
    w.Option("PaperArrangement", o->bPaperArrangement);
  }
  if (Switch(&CMNDCDATA::PileMode)) w.Check("ES_PileMode", 0, o->bPileMode);
  if (Switch(&CMNDCDATA::Tandem)) w.Check("ES_Tandem", 0, o->bTandem);
  if (Switch(&CMNDCDATA::PerfectBinding)) {
    w.Check("ES_PerfectBinding", 0, o->bPerfectBinding);
    w.Row("ES_PBCoverMode", 1);
    w.Option("PBCoverMode", o->nCoverMode);
    w.Row("ES_PBCoverTray", 1);
    w.Option("PBCoverTray", o->nCoverTray);
    w.Check("ES_PBCoverDuplex", 1, o->bCoverDuplex);
    w.Check("ES_PBCoverTriming", 1, o->bCoverTrim);
    w.Row("ES_PBSpinWidth", 1);
    // The width is stored in tenths of a millimetre, so 85 stands for 8.5.
    w.Tenths(o->nSpinWidth_mm);
  }
}

void FillCoverPageTab(LPPROPSHEETPAGEW, HWND hList, const SettingFileHeader* pRecord) {
  const OEMDEV* o = pRecord->pOemDev;
  FillFrame frame(hList, false);
  SettingRowWriter w(hList);
  // Finds a built-in table by the keyword of its first row and returns its rows together with the
  // row size, which OptionIn needs to step through them. If no table matches, the rows are null
  // and the size is 0.
  auto builtIn = [](LPCSTR firstKeyword, DWORD* stride) -> const void* {
    const BuiltInOptionTable* t = FindBuiltInOptionTableByFirstKeyword(firstKeyword);
    *stride = t ? t->dwRowSize : 0;
    return t ? t->pRows : nullptr;
  };
  DWORD stride = 0;
  w.Check("ES_FrontCover", 0, o->bFrontCover);
  // The device's cover printing capability decides which of two tables gives the mode its name.
  // The same number is looked up in either, so table and capability must match.
  const void* front = builtIn(Switch(&CMNDCDATA::FCoverPrint) ? "Blank_FCover" : "Blank_FCover_PJL", &stride);
  w.OptionIn(front, stride, o->nFrontCoverMode);
  w.Row("ES_FCoverTray", 1);
  w.Option("FCoverTray", o->nFrontCoverTray);
  w.Check("ES_BackCover", 0, o->bBackCover);
  const void* back = builtIn(Switch(&CMNDCDATA::BCoverPrint) ? "Blank_BCover" : "Blank_BCover_PJL", &stride);
  w.OptionIn(back, stride, o->nBackCoverMode);
  w.Row("ES_BCoverTray", 1);
  w.Option("BCoverTray", o->nBackCoverTray);
  w.Check("ES_SeparatePage", 0, o->CoverPrinter.bSeparator);
  w.Option("SeparatePage", o->CoverPrinter.nSeparatorMode);
  w.Row("ES_SeparatePageTray", 1);
  w.Option("SeparatePageTray", o->CoverPrinter.nSeparatorTray);
  if (Switch(&CMNDCDATA::OHP_Interleave)) {
    w.Check("ES_OHP_Interleave", 0, o->bOHP);
    w.Option("OHP_Interleave", o->nOHPMode);
    w.Row("ES_OHPIntTray", 1);
    w.Option("OHPIntTray", o->nOHPTray);
  }
}

// The first row is shown on every device; the other two depend on capabilities.
void FillOtherTab(LPPROPSHEETPAGEW, HWND hList, const SettingFileHeader* pRecord) {
  const OEMDEV* o = pRecord->pOemDev;
  FillFrame frame(hList, false);
  SettingRowWriter w(hList);
  w.Check("ES_OverlayForPPT", 0, o->bPPTRmvWhiteBkg);
  if (Switch(&CMNDCDATA::RectOutMode)) w.Check("ES_RectOutMode", 0, o->bRectOutMode);
  if (Switch(&CMNDCDATA::ChkBlankRatio)) {
    w.Check("ES_ChkBlankRatio", 0, o->bChkBlankRatio);
    w.Option("ChkBlankRatio_op", o->nChkBlankRatio);
  }
}
