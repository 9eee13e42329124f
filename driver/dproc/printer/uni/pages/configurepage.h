// The Configure page of the printer sheet (page id 102, template 102 of ZEDQ_DLG): the printer's
// installed options set by hand or taken from the device, the Acquisition Setting dialog, the web
// utility started from the page and, on models that keep one, the printer-encryption key. It edits
// the sheet's working DEVOPTION; the sheet stores it when it closes with OK.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "devicelink/deviceacquire.h"

#define CONFIGURE_PAGE_ID 102

enum ConfigureControl : int {
  CFG_FIGURE_FRAME = 1200,
  CFG_FIGURE = 1104,
  CFG_OPTION_GROUP = 1329,
  CFG_OPTION_LIST = 1078,
  CFG_VALUE_LABEL = 1079,
  CFG_VALUE_LIST = 1081,
  CFG_REFRESH = 1062,
  CFG_ACQUISITION = 1858,
  CFG_WEB_LABEL = 1840,
  CFG_WEB_LIST = 1841,
  CFG_START_UP = 1842,
  CFG_CONSUMABLES = 1101,
  CFG_WEB_PAGE = 1103,
  CFG_TRAY_GROUP = 1845,
  CFG_TRAY_LIST = 1844,
  CFG_MEDIA_SETTING = 1847,
  CFG_KEY_CHECK = 2187,
  CFG_KEY_TEXT = 2188
};

// The page procedure (exported as Prc_PrnDeviceOptionProc).
INT_PTR ConfigurePageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The web-utility rows offered, at most 47 (the model's "TrailMark" list).
#define CONFIGURE_WEB_UTILITY_ROWS 47

// "OpInTray<n>": when the chosen value of tray option n is an "Ena..." value, every lower-numbered
// tray option takes its first "Ena..." value; otherwise every higher-numbered one its first
// "Dis..." value. Other options are left alone.
void ApplyInputTrayRule(DEVOPTION* pDevOption, const DevOptionEntry* pTable, LONG nOption);

// The device's answers of an acquisition stored in the record: option rows give the selected value
// whose keyword equals the answer (case ignored); TRUE when an index changed.
BOOL StoreOptionAnswers(DEVOPTION* pDevOption, const DevOptionEntry* pTable,
                        const DeviceAcquireResult* pResult);
// Tray rows: each answer (an empty one replaced by the list's not-known row, else the model default
// of the tray, else the first row) stored as the value of the first list row with that keyword;
// weight only for media-sync mode 1, colour and pre-punched unless the mode is 3.
void StoreTrayAnswers(DEVOPTION* pDevOption, const DeviceAcquireResult* pResult, const MediaTypeIndex* pMedia,
                      const DEVOPTION* pModelDefault, LONG nMediaSyncMode);

// At apply on models with middle-server authentication: the per-user "AuthType" from the selected
// DevUserAuthentication value (Dis 1, GeneralSV 2, Engin 3, InterSV 4, else 0); when being InterSV
// differs from the state at activation, the stored login data is cleared ("ControlInfo",
// "RenewalFlag", "InterimUI", "InterimUITmp" deleted, "UpdateFlag" 1, "ResetFlag" 0, "UserType" 0).
void StoreAuthenticationChoice(HANDLE hPrinter, LPCWSTR pszVendor, const DevOptionEntry* pTable,
                               const DEVOPTION* pDevOption, BOOL bInterSVAtActivation);

// The device's answer of an acquisition on the page: the authentication items taken, and on models
// that keep a printer-encryption key the device's key type and passphrase (type "UserDefined"
// switches the key on, any other type off; a changed state or passphrase marks the sheet changed);
// then the lists, hint and enable states again.
void ApplyEncryptionAnswer(HWND hDlg, LPPROPSHEETPAGEW pPage, const DeviceAcquireResult* pResult);

// The address of the Start Up button: "http://%s/" (an IPv6 address without zone, in brackets);
// FALSE for an empty address.
BOOL FormatStartUpAddress(LPCSTR pszAddress, LPWSTR pszOut, DWORD cchOut);
