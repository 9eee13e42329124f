// The Settings page of the printer sheet (page id 107, template 107 of ZEDQ_DLG): the printer-wide
// switches of the DEVOPTION (EMF spooling, constraint messages, server forms, first-sheet settings
// for all sheets, hardening security mode, the two print-time attestation switches, the overlay
// shared folder) and the Custom Paper Setting dialog. It edits the sheet's working DEVOPTION; the
// sheet stores it when it closes with OK.
#pragma once

#include <windows.h>
#include <prsht.h>

#define SETTINGS_PAGE_ID 107

enum SettingsControl : int {
  SET_FIGURE_FRAME = 1200,
  SET_FIGURE = 1104,
  SET_GROUP = 1083,
  SET_EMF_SPOOL = 2266,
  SET_CONSTRAINT_MSG = 1106,
  SET_SERVER_FORM = 1238,
  SET_FIRST_SHEET_ALL = 1864,
  SET_HARD_SECURITY = 1863,
  SET_VERIFY_AUTHENTIC = 2189,
  SET_POPUP_AUTHENTIC = 2190,
  SET_OVERLAY_SHARED = 3287,
  SET_OVERLAY_FOLDER = 3288,
  SET_MY_TAB = 860,
  SET_CUSTOM_PAPER = 1232,
  SET_EMF_ICON = 2503,
  SET_VERIFY_ICON = 2534,
  SET_POPUP_ICON = 2535,
  SET_OVERLAY_ICON = 3286
};

// The page procedure (exported as Prc_PrnSettingsProc).
INT_PTR SettingsPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The enabled and shown state of the controls that depend on the model, the DEVOPTION and the
// person's right to change the printer's settings.
void RefreshSettingsControls(HWND hDlg, LPPROPSHEETPAGEW pPage);
