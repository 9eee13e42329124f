// The settings-file dialog of Easy Set import and export: the system's open or save dialog with a
// child template (169) that shows the set's name and comment. On import the fields show the header
// of the file under the cursor and may be changed, and Open accepts only a file made by this
// driver for this printer model, system and language.
#include <cstring>

#include "dialogstrings.h"
#include "dispstrings.h"
#include "easyset/easysetcreate.h"
#include "easyset/easyseteditem.h"
#include "easyset/inidoc.h"
#include "easyset/easysetui.h"
#include "framework/controlhelpers.h"
#include "framework/helpsupport.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "modeldata/versions.h"
#include "settings/devcaps.h"
#include "settings/editfields.h"
#include "startup.h"

#include <commdlg.h>

namespace {

constexpr int kNameLabel = 1900;
constexpr int kName = 1901;
constexpr int kCommentLabel = 1905;
constexpr int kComment = 1906;
constexpr int kFileTypeLabel = 1089;
constexpr int kFileTypeCombo = 1136;
constexpr LONG kNameLimit = 30;
constexpr LONG kCommentLimit = 255;
constexpr DWORD kMessageChars = 350;
constexpr LONG kTextLengthMessage = 54;  // the edit fields' length messages
constexpr LONG kTextLengthRange = 58;
constexpr WCHAR kDefaultExtension[] = u"QES";

const DWORD kImportHelp[] = {1900, 9930, 1901, 9930, 1905, 9935, 1906, 9935, 0, 0};
const DWORD kExportHelp[] = {1900, 9940, 1901, 9940, 1905, 9945, 1906, 9945, 0, 0};

const OPENFILENAMEW* OfnOf(HWND hHook) {
  return reinterpret_cast<const OPENFILENAMEW*>(GetWindowLongPtrW(hHook, DWLP_USER));
}

EasySetFileRequest* RequestOf(HWND hHook) {
  const OPENFILENAMEW* pOfn = OfnOf(hHook);
  return pOfn ? reinterpret_cast<EasySetFileRequest*>(pOfn->lCustData) : nullptr;
}

const char* SectionOf(LONG mode) {
  return mode == EASYSET_FILE_IMPORT ? "Dlg_ImportEasySet" : "Dlg_ExportEasySet";
}

BOOL IsExistingFile(LPCWSTR pszPath) {
  WIN32_FIND_DATAW data{};
  HANDLE hFind = FindFirstFileW(pszPath, &data);
  if (hFind == INVALID_HANDLE_VALUE) return FALSE;
  FindClose(hFind);
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FALSE : TRUE;
}

// The file the dialog points at: its current path, or that path with the default extension when
// only that names an existing file. FALSE when there is none.
BOOL GetChosenEasySetFile(HWND hHook, LPWSTR pszOut) {
  pszOut[0] = 0;
  const LRESULT n =
      SendMessageW(GetParent(hHook), CDM_GETFILEPATH, MAX_PATH, reinterpret_cast<LPARAM>(pszOut));
  if (n <= 0 || !pszOut[0]) return FALSE;
  pszOut[MAX_PATH - 1] = 0;
  if (IsExistingFile(pszOut)) return TRUE;
  const OPENFILENAMEW* pOfn = OfnOf(hHook);
  const LPCWSTR ext = pOfn ? pOfn->lpstrDefExt : nullptr;
  if (!ext || !*ext) return FALSE;
  const int len = lstrlenW(pszOut);
  if (len + lstrlenW(ext) + 1 >= MAX_PATH) return FALSE;
  pszOut[len] = u'.';
  lstrcpynW(pszOut + len + 1, ext, MAX_PATH - len - 1);
  return IsExistingFile(pszOut);
}

// The file dialog's caption, the title of the message boxes.
void DialogCaption(HWND hHook, LPWSTR pszOut, int cch) {
  pszOut[0] = 0;
  GetWindowTextW(GetParent(hHook), pszOut, cch);
}

int Warn(HWND hHook, LONG lEntry, LPCWSTR pszArg1, LPCWSTR pszArg2, UINT uStyle) {
  WCHAR format[kMessageChars + 1] = {};
  GetMessageText(lEntry, format, kMessageChars + 1);
  // The texts are made with at most 349 characters: a long driver name cuts the text short instead
  // of running past the buffer.
  WCHAR text[kMessageChars] = {};
  if (pszArg1 || pszArg2)
    _snwprintf(text, kMessageChars - 1, format, pszArg1 ? pszArg1 : u"", pszArg2 ? pszArg2 : u"");
  else
    lstrcpynW(text, format, kMessageChars);
  text[kMessageChars - 1] = 0;
  WCHAR caption[MAX_PATH] = {};
  DialogCaption(hHook, caption, MAX_PATH);
  return MessageBoxW(hHook, text, caption, uStyle);
}

// The header of a settings file: a text without the DriverInfo section's format number (every file
// of this driver writes it) holds no header of a set.
BOOL ReadChosenHeader(LPCWSTR pszPath, EasySetHeader* pHeader) {
  return ReadWholeEasySetFileHeader(pszPath, pHeader) && pHeader->versionnum != 0;
}

// The set's name as the file holds it, however long: the header keeps only its first 31
// characters. Empty when the file has none or cannot be read.
void ReadChosenName(LPCWSTR pszPath, WCHAR (&out)[INI_KEY_MAX + 1]) {
  out[0] = 0;
  if (IniDoc* doc = IniDoc_LoadFile(pszPath)) {
    if (!IniDoc_GetString(doc, u"EasySetName", u"name", out, INI_KEY_MAX + 1)) out[0] = 0;
    out[INI_KEY_MAX] = 0;
    IniDoc_Free(doc);
  }
}

// A header text field as a terminated string.
template <size_t N>
void FieldText(const WCHAR (&field)[N], WCHAR (&out)[N + 1]) {
  std::memcpy(out, field, sizeof field);
  out[N] = 0;
}

// Moves the child's labels and edits under the file dialog's file-type label and combo.
void AlignWithFileDialog(HWND hHook) {
  HWND hParent = GetParent(hHook);
  HWND hTypeLabel = GetDlgItem(hParent, kFileTypeLabel);
  HWND hTypeCombo = GetDlgItem(hParent, kFileTypeCombo);
  if (!hTypeLabel || !hTypeCombo) return;
  RECT rcLabel{}, rcCombo{}, rcName{}, rcNameEdit{};
  GetWindowRect(hTypeLabel, &rcLabel);
  GetWindowRect(hTypeCombo, &rcCombo);
  GetWindowRect(GetDlgItem(hHook, kNameLabel), &rcName);
  GetWindowRect(GetDlgItem(hHook, kName), &rcNameEdit);
  const LONG labelShift = rcLabel.left - rcName.left;
  const LONG editShift = rcCombo.right - rcNameEdit.right;
  auto move = [hHook](int id, LONG dx) {
    HWND hCtl = GetDlgItem(hHook, id);
    if (!hCtl || dx == 0) return;
    RECT rc{};
    GetWindowRect(hCtl, &rc);
    POINT pt{rc.left + dx, rc.top};
    ScreenToClient(hHook, &pt);
    SetWindowPos(hCtl, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  move(kNameLabel, labelShift);
  move(kCommentLabel, labelShift);
  move(kName, editShift);
  move(kComment, editShift);
}

void OnInitDialog(HWND hHook, const OPENFILENAMEW* pOfn) {
  SetWindowLongPtrW(hHook, DWLP_USER, reinterpret_cast<LONG_PTR>(pOfn));
  EasySetFileRequest* pRequest = RequestOf(hHook);
  ReplaceDlgDispStringCmnItem(hHook, g_CommonDispStrings, 0, nullptr);
  if (pRequest) {
    if (const DispStringRow* pRows = FindDialogDispStringsBySection(SectionOf(pRequest->mode)))
      ReplaceDlgDispString(hHook, pRows);
  }
  AlignWithFileDialog(hHook);
  if (pRequest && pRequest->mode == EASYSET_FILE_EXPORT) {
    SendDlgItemMessageW(hHook, kName, EM_SETREADONLY, TRUE, 0);
    SendDlgItemMessageW(hHook, kComment, EM_SETREADONLY, TRUE, 0);
    WCHAR name[EASYSET_NAME_CHARS + 1], comment[EASYSET_COMMENT_CHARS + 1];
    FieldText(pRequest->szName, name);
    FieldText(pRequest->szComment, comment);
    SetDlgItemTextW(hHook, kName, name);
    SetDlgItemTextW(hHook, kComment, comment);
  }
  SendDlgItemMessageW(hHook, kName, EM_LIMITTEXT, kNameLimit, 0);
  SendDlgItemMessageW(hHook, kComment, EM_LIMITTEXT, kCommentLimit, 0);
}

// The header of the file under the cursor fills the two fields (cleared for an unreadable file).
void ShowChosenHeader(HWND hHook) {
  WCHAR path[MAX_PATH] = {};
  EasySetHeader header{};
  if (GetChosenEasySetFile(hHook, path) && ReadChosenHeader(path, &header)) {
    // The name is shown whole, so that Open can refuse one too long to keep instead of cutting it.
    WCHAR name[INI_KEY_MAX + 1], comment[EASYSET_COMMENT_CHARS + 1];
    ReadChosenName(path, name);
    if (!name[0]) {
      WCHAR cut[EASYSET_NAME_CHARS + 1];
      FieldText(header.name, cut);
      lstrcpynW(name, cut, EASYSET_NAME_CHARS + 1);
    }
    FieldText(header.comment, comment);
    SetDlgItemTextW(hHook, kName, name);
    SetDlgItemTextW(hHook, kComment, comment);
  } else {
    SetDlgItemTextW(hHook, kName, u"");
    SetDlgItemTextW(hHook, kComment, u"");
  }
}

// A set of the Edit dialog's list with exactly this name, of either kind (the Default set included):
// an imported set of the same name would stand beside it in the Easy Set box, indistinguishable.
BOOL IsNameUsed(HWND hEditDialog, LPCWSTR pszName) {
  if (!hEditDialog) return FALSE;
  HWND hList = GetDlgItem(hEditDialog, IDC_EASYSET_EDIT_LIST);
  const LRESULT n = hList ? SendMessageW(hList, LB_GETCOUNT, 0, 0) : 0;
  for (LRESULT i = 0; i < n; ++i) {
    const EasySetEntry* e = EasySetEditItemSet(hEditDialog, i);
    if (!e) continue;
    WCHAR name[EASYSET_NAME_CHARS + 1];
    FieldText(e->header.name, name);
    if (lstrcmpW(name, pszName) == 0) return TRUE;
  }
  return FALSE;
}

// The acceptance tests of Open: TRUE accepts the file.
BOOL AcceptChosenFile(HWND hHook) {
  EasySetFileRequest* pRequest = RequestOf(hHook);
  const OPENFILENAMEW* pOfn = OfnOf(hHook);
  if (!pRequest || !pOfn) return FALSE;
  // The name is read whole: one longer than a set keeps is refused below, not cut.
  WCHAR typedName[INI_KEY_MAX + 1] = {};
  GetDlgItemTextW(hHook, kName, typedName, INI_KEY_MAX + 1);
  lstrcpynW(pRequest->szName, typedName, EASYSET_NAME_CHARS);
  GetDlgItemTextW(hHook, kComment, pRequest->szComment, EASYSET_COMMENT_CHARS);

  WCHAR path[MAX_PATH] = {};
  BOOL bHaveFile = FALSE;
  if (pOfn->lpstrFile && pOfn->lpstrFile[0]) {
    lstrcpynW(path, pOfn->lpstrFile, MAX_PATH);
    bHaveFile = TRUE;
  } else {
    bHaveFile = GetChosenEasySetFile(hHook, path);
  }
  EasySetHeader header{};
  if (!bHaveFile || !ReadChosenHeader(path, &header)) {
    Warn(hHook, 89, nullptr, nullptr, MB_ICONWARNING);
    return FALSE;
  }
  if (!pRequest->szName[0]) {
    Warn(hHook, 30, nullptr, nullptr, MB_ICONWARNING);
    return FALSE;
  }
  if (lstrlenW(typedName) > EASYSET_NAME_CHARS - 1) {
    // "The text is too short or too long. Enter 1 to 31 characters."
    ShowMessageById(hHook, 1, kTextLengthMessage, kTextLengthRange, MB_ICONWARNING, 1, EASYSET_NAME_CHARS - 1);
    return FALSE;
  }
  if (IsNameUsed(pRequest->hEditDialog, pRequest->szName)) {
    Warn(hHook, 31, nullptr, nullptr, MB_ICONWARNING);
    return FALSE;
  }
  WCHAR language[9], model[38], system[33], version[17];
  FieldText(header.language, language);
  FieldText(header.model, model);
  FieldText(header.system, system);
  FieldText(header.version, version);
  if (header.versionnum != EASYSET_VERSION || lstrcmpiW(language, GetUILanguageCode(g_pCmnDevCap)) != 0) {
    Warn(hHook, 89, nullptr, nullptr, MB_ICONWARNING);
    return FALSE;
  }
  // The header keeps 36 characters of the driver name: a longer name is compared by that part.
  WCHAR driver[37] = {};
  lstrcpynW(driver, GetPrinterDriverName(pRequest->hPrinter), 37);
  WCHAR fullDriver[MAX_PATH] = {};
  lstrcpynW(fullDriver, GetPrinterDriverName(pRequest->hPrinter), MAX_PATH);
  BOOL bModelOk = FALSE;
  const int driverLen = lstrlenW(fullDriver);
  if (IsMonoDriver(pRequest->hPrinter, nullptr)) {
    const int stem = driverLen > 5 ? driverLen - 5 : 0;  // without " Mono"
    bModelOk = lstrlenW(model) >= stem && std::memcmp(model, fullDriver, stem * sizeof(WCHAR)) == 0;
  } else {
    bModelOk = lstrcmpW(model, driver) == 0;
  }
  if (!bModelOk) {
    Warn(hHook, 256, model, fullDriver, MB_ICONWARNING);
    return FALSE;
  }
  WCHAR thisSystem[33] = {};
  lstrcpynW(thisSystem, GetDriverEnvironment(nullptr), 33);
  if (lstrcmpW(system, thisSystem) != 0) {
    Warn(hHook, 87, system, thisSystem, MB_ICONWARNING);
    return FALSE;
  }
  WCHAR thisVersion[17] = {};
  lstrcpynW(thisVersion, GetVersionString(VERSION_DRIVER), 17);
  if (lstrcmpW(version, thisVersion) != 0)
    return Warn(hHook, 88, version, thisVersion, MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) == IDYES;
  return TRUE;
}

}  // namespace

LONG SplitFilterString(LPWSTR pszText, LONG lMaximum) {
  if (!pszText) return 0;
  LONG n = lstrlenW(pszText);
  if (n > lMaximum) n = lMaximum;
  for (LONG i = 0; i < n; ++i)
    if (pszText[i] == u'|') pszText[i] = 0;
  return n;
}

LONG RaiseFileDialog(HWND hHook, BOOL bShown, LPARAM) {
  const OPENFILENAMEW* pOfn = OfnOf(hHook);
  if (pOfn && !pOfn->hwndOwner && bShown) {
    HWND hDialog = GetParent(hHook);
    SetWindowPos(hDialog, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(hDialog);
  }
  return 0;
}

UINT_PTR CALLBACK EasySetFileHookProc(HWND hHook, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      OnInitDialog(hHook, reinterpret_cast<const OPENFILENAMEW*>(lParam));
      return 1;
    case WM_COMMAND:
      if (HIWORD(wParam) == EN_UPDATE && LOWORD(wParam) == kName)
        CheckEditFieldOnChange(hHook, kName, FALSE, 0, 0, kNameLimit);
      if (HIWORD(wParam) == EN_UPDATE && LOWORD(wParam) == kComment)
        CheckEditFieldOnChange(hHook, kComment, FALSE, 0, 0, kCommentLimit);
      return 0;
    case WM_NOTIFY: {
      const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
      const EasySetFileRequest* pRequest = RequestOf(hHook);
      if (!pHdr || !pRequest || pRequest->mode != EASYSET_FILE_IMPORT) return 0;
      if (pHdr->code == CDN_SELCHANGE) {
        ShowChosenHeader(hHook);
        return 0;
      }
      if (pHdr->code == CDN_FILEOK) {
        if (AcceptChosenFile(hHook)) return 0;
        SetWindowLongPtrW(hHook, DWLP_MSGRESULT, 1);
        return 1;
      }
      return 0;
    }
    case WM_SHOWWINDOW:
      return RaiseFileDialog(hHook, static_cast<BOOL>(wParam), lParam);
    case WM_HELP: {
      const EasySetFileRequest* pRequest = RequestOf(hHook);
      const BOOL bExport = pRequest && pRequest->mode == EASYSET_FILE_EXPORT;
      const auto* pInfo = reinterpret_cast<const HELPINFO*>(lParam);
      ShowHelp(pInfo ? static_cast<HWND>(pInfo->hItemHandle) : hHook, HELP_WM_HELP,
               HelpIdsToData(bExport ? kExportHelp : kImportHelp));
      return 0;
    }
    case WM_CONTEXTMENU: {
      const EasySetFileRequest* pRequest = RequestOf(hHook);
      const BOOL bExport = pRequest && pRequest->mode == EASYSET_FILE_EXPORT;
      ShowHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU,
               HelpIdsToData(bExport ? kExportHelp : kImportHelp));
      return 0;
    }
    default:
      return 0;
  }
}

LONG RunEasySetFileDialog(EasySetFileRequest* pRequest) {
  if (!pRequest) return 0;
  const bool bImport = pRequest->mode == EASYSET_FILE_IMPORT;
  const DispStringRow* pRows = FindDialogDispStringsBySection(SectionOf(pRequest->mode));
  WCHAR filter[262] = {};
  WCHAR title[DISP_STRING_TEXT] = {};
  if (pRows) {
    GetDispString(pRows, bImport ? "ImportEasyFile_Filter" : "ExportEasyFile_Filter", filter, 262);
    filter[261] = 0;
    lstrcpynW(title, pRows[0].szText, DISP_STRING_TEXT);
  }
  SplitFilterString(filter, 260);

  OPENFILENAMEW ofn{};
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  ofn.lStructSize = (GetVersionExW(&version) && version.dwMajorVersion <= 4) ? 76 : sizeof(OPENFILENAMEW);
  ofn.hwndOwner = pRequest->hOwner;
  ofn.hInstance = GetDlgResInst();
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = pRequest->szPath;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrTitle = title[0] ? title : nullptr;
  // Import: the dialog itself refuses a file that is not there ("File not found"), so that a missing
  // file is not reported as a damaged one.
  ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_EXTENSIONDIFFERENT | OFN_ENABLETEMPLATE |
              (bImport ? OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
  ofn.lpstrDefExt = kDefaultExtension;
  ofn.lCustData = reinterpret_cast<LPARAM>(pRequest);
  ofn.lpfnHook = EasySetFileHookProc;
  ofn.lpTemplateName = MAKEINTRESOURCEW(EASYSET_FILE_TEMPLATE);
  const BOOL ok = bImport ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
  return ok ? 1 : 0;
}
