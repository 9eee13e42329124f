// Texts taken from the display-string rows of the pages and dialogs.
#include "dialogtexts.h"

#include <cstring>

#include "dialogstrings.h"
#include "starttables.h"

PerPageTitleRow g_PerPageColumnTitles[10];
ColumnTitleRow g_TabPaperViewLabels[5];
ColumnTitleRow g_OvlFormListTitles[4];
ColumnTitleRow g_ProfileListTitles[7];
WCHAR g_aszPerPageLabels[PER_PAGE_LABEL_COUNT][DIALOG_TEXT_LABEL];
WCHAR g_szCreateOvlFormTitle[DIALOG_TEXT_LABEL];
WCHAR g_szImportOvlFormTitle[DIALOG_TEXT_LABEL];
WCHAR g_aszOverlayInfoLabels[OVERLAY_INFO_LABELS][DIALOG_TEXT_TITLE];
WCHAR g_szPrinterFontNotUse[DIALOG_TEXT_TITLE];
WCHAR g_szVersionLabel[DIALOG_TEXT_TITLE];

namespace {

struct Builtin {
  const char* key;
  const char16_t* text;
};

const Builtin kPerPageTitles[] = {
    {"PerPageListNum", u"PageNumber"},
    {"PerPageListPrintType", u"PrintType"},
    {"PerPageListTabPaper", u"TabPaper"},
    {"PerPageListPaperSrc", u"MeidaSource"},
    {"PerPageListStaple", u"Staple"},
    {"PerPageListHolePunch", u"HolePunch"},
    {"PerPageListStapleEnd", u"FinishingStaple"},
    {"PerPageListCaption", u"Caption"},
    {"PerPageListCapPos", u"CaptionPosition"},
};
const Builtin kTabPaperLabels[] = {{"TabPaperViewTopSpace", u"TopSpace"},
                                   {"TabPaperViewBtmSpace", u"BottomSpace"},
                                   {"TabPaperViewGap", u"Gap"},
                                   {"TabPaperViewTextPos", u"TextPostion"}};
const Builtin kOvlFormTitles[] = {{"OvlForm_FileNameList", u"File Name"},
                                  {"OvlForm_FormNameList", u"Overlay Name"},
                                  {"OvlForm_LocationList", u"Location"}};
const Builtin kProfileTitles[] = {{"Prof_RGBColor", u"RGB Color"},        {"Prof_Simulation", u"Simulation"},
                                  {"Prof_Destination", u"Destination"},   {"Prof_FileNameList", u"File Name"},
                                  {"Prof_ProfNameList", u"Profile Name"}, {"Prof_LocationList", u"Location"}};
const char* const kPerPageLabelKeys[PER_PAGE_LABEL_COUNT] = {
    "PPList_PrintTypeStart", "PPList_PrintTypeEnd", "PPView_PrintType",
    "PPView_TabPosition",    "PPView_PageNumber",   "PPView_TabPositionNUM"};
const Builtin kOverlayInfo[OVERLAY_INFO_LABELS] = {
    {"OvlInfo_FormName", u"Overlay Name:"},   {"OvlInfo_FileName", u"File Name:"},
    {"OvlInfo_Folder", u"Folder:"},           {"OvlInfo_Paper", u"Paper Size:"},
    {"OvlInfo_Orientation", u"Orientation:"}, {"OvlInfo_Color", u"Color:"},
    {"OvlInfo_Resolution", u"Resolution:"},   {"OvlInfo_FirstPage", u"FirstPage"},
    {"OvlInfo_OtherPages", u"OtherPages"}};

template <typename RowT, size_t N, size_t M>
void FillTitles(RowT (&rows)[N], const Builtin (&builtins)[M]) {
  static_assert(M < N);
  std::memset(rows, 0, sizeof rows);
  for (size_t i = 0; i < M; ++i) {
    lstrcpynW(rows[i].szTitle, builtins[i].text, DIALOG_TEXT_TITLE);
    std::strncpy(rows[i].szKey, builtins[i].key, sizeof rows[i].szKey - 1);
  }
}

// Calls take(row) for each row of the table with a text (only rows without a control when
// bCodeRowsOnly).
template <typename Take>
void ForEachFilledRow(LONG lTemplateId, bool bCodeRowsOnly, Take take) {
  const DispStringRow* rows = FindDialogDispStrings(lTemplateId);
  for (const DispStringRow* r = rows; r && (r->szKey[0] || r->alControlIds[0]); ++r) {
    if (!r->szText[0] || (bCodeRowsOnly && r->alControlIds[0] != DISP_STRING_NOCONTROL)) continue;
    CHAR szKey[sizeof r->szKey + 1] = {};
    std::memcpy(szKey, r->szKey, sizeof r->szKey);
    take(szKey, r->szText);
  }
}

template <typename RowT, size_t N>
void TakeTitle(RowT (&rows)[N], const char* key, const WCHAR* text) {
  for (RowT& row : rows)
    if (row.szKey[0] && std::strncmp(row.szKey, key, sizeof row.szKey) == 0)
      lstrcpynW(row.szTitle, text, DIALOG_TEXT_TITLE);
}

}  // namespace

void ResetDialogRowTexts() {
  FillTitles(g_PerPageColumnTitles, kPerPageTitles);
  FillTitles(g_TabPaperViewLabels, kTabPaperLabels);
  FillTitles(g_OvlFormListTitles, kOvlFormTitles);
  FillTitles(g_ProfileListTitles, kProfileTitles);
  std::memset(g_aszPerPageLabels, 0, sizeof g_aszPerPageLabels);
  lstrcpynW(g_szCreateOvlFormTitle, u"Create New Overlay Form File", DIALOG_TEXT_LABEL);
  lstrcpynW(g_szImportOvlFormTitle, u"Import Overlay Form File", DIALOG_TEXT_LABEL);
  for (int i = 0; i < OVERLAY_INFO_LABELS; ++i)
    lstrcpynW(g_aszOverlayInfoLabels[i], kOverlayInfo[i].text, DIALOG_TEXT_TITLE);
  lstrcpynW(g_szPrinterFontNotUse, u"<Not use>", DIALOG_TEXT_TITLE);
  lstrcpynW(g_szVersionLabel, u"Version", DIALOG_TEXT_TITLE);
}

void ApplyDialogRowTexts() {
  ResetDialogRowTexts();
  ForEachFilledRow(137, true, [](const char* key, const WCHAR* text) {  // Per Page Setting
    TakeTitle(g_PerPageColumnTitles, key, text);
    SetPerPageListName(key, text);
    for (int i = PPLIST_PRINT_TYPE_START; i <= PPVIEW_PAGE_NUMBER; ++i)
      if (std::strcmp(key, kPerPageLabelKeys[i]) == 0)
        lstrcpynW(g_aszPerPageLabels[i], text, DIALOG_TEXT_LABEL);
  });
  ForEachFilledRow(140, true, [](const char* key, const WCHAR* text) {  // Tab Paper Settings
    TakeTitle(g_TabPaperViewLabels, key, text);
    if (std::strcmp(key, kPerPageLabelKeys[PPVIEW_TAB_POSITION_NUM]) == 0)
      lstrcpynW(g_aszPerPageLabels[PPVIEW_TAB_POSITION_NUM], text, DIALOG_TEXT_LABEL);
  });
  ForEachFilledRow(127, true,
                   [](const char* key, const WCHAR* text) { TakeTitle(g_OvlFormListTitles, key, text); });
  ForEachFilledRow(126, true,
                   [](const char* key, const WCHAR* text) { TakeTitle(g_ProfileListTitles, key, text); });
  const DispStringRow* create = FindDialogDispStringsBySection("Dlg_CreateOvlForm");
  if (create && create[0].szText[0]) lstrcpynW(g_szCreateOvlFormTitle, create[0].szText, DIALOG_TEXT_LABEL);
  const DispStringRow* import = FindDialogDispStringsBySection("Dlg_ImportOvlForm");
  if (import && import[0].szText[0]) lstrcpynW(g_szImportOvlFormTitle, import[0].szText, DIALOG_TEXT_LABEL);
  ForEachFilledRow(119, false, [](const char* key, const WCHAR* text) {  // Overlay information
    for (int i = 0; i < OVERLAY_INFO_LABELS; ++i)
      if (std::strcmp(key, kOverlayInfo[i].key) == 0)
        lstrcpynW(g_aszOverlayInfoLabels[i], text, DIALOG_TEXT_TITLE);
  });
  ForEachFilledRow(121, false, [](const char* key, const WCHAR* text) {
    if (std::strcmp(key, "PrinterFontNotUse") == 0) lstrcpynW(g_szPrinterFontNotUse, text, DIALOG_TEXT_TITLE);
  });
  ForEachFilledRow(186, false, [](const char* key, const WCHAR* text) {
    if (std::strcmp(key, "Version_Driver") == 0) lstrcpynW(g_szVersionLabel, text, DIALOG_TEXT_TITLE);
  });
}
