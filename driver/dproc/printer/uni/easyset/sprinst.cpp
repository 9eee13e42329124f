// The installer settings interface: whole-settings export, import and factory defaults, and the
// personal-information and fixed-setting imports from plain INI files.
#include "easyset/sprinst.h"

#include <winspool.h>

#include <cstddef>
#include <cstring>

#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/userauthstore.h"
#include "easyset/easysetapply.h"
#include "easyset/transferstores.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "modeldata/versions.h"
#include "overlay/deviceformlist.h"
#include "overlay/formlist.h"
#include "pages/mytabstore.h"
#include "settings/devcaps.h"
#include "settings/editfields.h"
#include "settings/oemdevcore.h"
#include "settings/paperlists.h"
#include "startpass.h"
#include "zedq/export.h"

namespace {

const WCHAR kPersonalInfo[] = u"PersonalInfo";

// A text of the system code page as UTF-16, at most 259 characters.
void Widen(LPCSTR pszText, WCHAR* pOut) {
  // The output must hold MAX_PATH characters, since all of them are cleared. A null text, or one
  // that cannot be converted, gives an empty string.
  std::memset(pOut, 0, MAX_PATH * sizeof(WCHAR));
  if (!pszText) return;
  // Cutting the input to 259 bytes first means the conversion fits its output, as a byte never
  // yields more than one UTF-16 unit.
  CHAR cut[MAX_PATH] = {};
  lstrcpynA(cut, pszText, MAX_PATH);
  if (MultiByteToWideChar(CP_ACP, 0, cut, -1, pOut, MAX_PATH) <= 0) pOut[0] = 0;
  pOut[MAX_PATH - 1] = 0;
}

// Clears the whole destination before copying at most cchOut - 1 characters, so a caller can copy
// the full fixed width into a record without carrying along leftovers of an earlier text.
void CopyCut(WCHAR* pOut, DWORD cchOut, LPCWSTR pszIn) {
  std::memset(pOut, 0, cchOut * sizeof(WCHAR));
  if (pszIn) lstrcpynW(pOut, pszIn, int(cchOut));
}

// Everything an export opens or allocates, released on every way out.
struct Session {
  WCHAR printer[MAX_PATH] = {};
  WCHAR file[MAX_PATH] = {};
  WCHAR driver[MAX_PATH] = {};
  WCHAR vendor[64] = {};
  HANDLE hPrinter = nullptr;
  DEVMODEW* pDevMode = nullptr;
  // Points into the pDevMode block, so it is not freed by itself and is valid only as long as
  // pDevMode. A change made through it is a change to the device mode that is stored later.
  OEMDEV* pOemDev = nullptr;
  IniDoc* pDoc = nullptr;
  ~Session() {
    IniDoc_Free(pDoc);
    if (pDevMode) GlobalFree(pDevMode);
    if (hPrinter) ClosePrinter(hPrinter);
  }
  // Has to run before Open and GetDevMode, which both work with the printer name set here.
  void Names(LPCSTR pszPrinter, LPCSTR pszFile) {
    Widen(pszPrinter, printer);
    Widen(pszFile, file);
    GetCompanyName(vendor, 64);
  }
  // Access 0 passes no defaults and so asks for no particular right. A failure leaves hPrinter
  // null, so the destructor closes nothing and the caller may try again with a lower access, as
  // the import does.
  bool Open(DWORD access) {
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, access};
    if (!OpenPrinterW(printer, &hPrinter, access ? &defaults : nullptr)) {
      hPrinter = nullptr;
      return false;
    }
    if (!GetDriverNameOf(hPrinter, driver, MAX_PATH)) driver[0] = 0;
    return true;
  }
  // The calling user's default device mode of the printer and its OEMDEV: 0, 2 or 6.
  DWORD GetDevMode() {
    // With mode 0 the call only returns the number of bytes the device mode needs, including the
    // driver's private part. The second call then fills a block of that size.
    LONG cb = DocumentPropertiesW(nullptr, hPrinter, printer, nullptr, nullptr, 0);
    if (cb <= 0) return SPRINST_ERR_DEVMODE;
    pDevMode = static_cast<DEVMODEW*>(GlobalAlloc(GPTR, SIZE_T(cb)));
    if (!pDevMode) return SPRINST_ERR_MEMORY;
    if (DocumentPropertiesW(nullptr, hPrinter, printer, pDevMode, nullptr, DM_OUT_BUFFER) != IDOK)
      return SPRINST_ERR_DEVMODE;
    // The search is limited to the bytes allocated above. A device mode without this driver's
    // OEMDEV counts as a failure, so after SPRINST_OK the callers use pOemDev without a null
    // check.
    pOemDev = FindOEMDevPtrBounded(pDevMode, SIZE_T(cb));
    return pOemDev ? SPRINST_OK : SPRINST_ERR_DEVMODE;
  }
};

// Chooses between the two form stores for both reading and storing: forms as host files, or forms
// registered on the device. Without capability data it settles on host files.
bool IsHostOverlay() {
  return !g_pCmnDevCap || g_pCmnDevCap->Overlay_DlgType != 0;
}

// The result may be the caller's scratch record, so the scratch must live as long as the pointer
// is used.
const DEVOPTION* ModelDevOption(DEVOPTION* pScratch) {
  if (const DEVOPTION* p = GetDefaultDevOption()) return p;
  std::memset(pScratch, 0, sizeof *pScratch);
  InitBuiltInDevOption(pScratch);
  return pScratch;
}

DWORD ReadExcelJobControl(HANDLE hPrinter, LPCWSTR pszVendor) {
  DWORD value = 0;
  ReadExcelJobCtrl(g_pCmnDevCap, hPrinter, &value, pszVendor);
  return value;
}

// The form table of the user's overlay forms. FALSE when memory runs out.
bool ReadFormTable(Session& s, SettingFileHeader* pRecord) {
  if (IsHostOverlay()) {
    FormList* list = LoadFormList(s.vendor, s.printer, s.driver);
    // No list is treated as no forms, not as an error: the table stays empty and the export goes
    // on.
    if (!list) return true;
    // The entries are counted first so that the table can be one block. It belongs to the record,
    // and FreeTransferLists releases it.
    DWORD count = 0;
    for (FormListEntry* e = GetFormListHead(list); e; e = e->pNext) ++count;
    if (count) {
      pRecord->pForms = static_cast<FormTableRow*>(GlobalAlloc(GPTR, SIZE_T(count) * sizeof(FormTableRow)));
      if (!pRecord->pForms) {
        FreeFormList(list);
        return false;
      }
      DWORD n = 0;
      for (FormListEntry* e = GetFormListHead(list); e && n < count; e = e->pNext, ++n)
        CopyCut(pRecord->pForms[n].szPath, 520, e->pszPath);
      pRecord->nForms = count;
    }
    FreeFormList(list);
    return true;
  }
  DeviceFormList* list = LoadDeviceFormList(s.vendor, s.printer, s.driver);
  if (!list) return true;
  DWORD count = 0;
  for (DeviceFormEntry* e = GetDeviceFormListHead(list); e; e = e->pNext)
    if (e->bRegistered) ++count;
  if (count) {
    pRecord->pForms = static_cast<FormTableRow*>(GlobalAlloc(GPTR, SIZE_T(count) * sizeof(FormTableRow)));
    if (!pRecord->pForms) {
      FreeDeviceFormList(list);
      return false;
    }
    DWORD n = 0;
    for (DeviceFormEntry* e = GetDeviceFormListHead(list); e && n < count; e = e->pNext) {
      // This filter must match the one used for counting. Of five entries with three registered,
      // count is 3 and n takes the values 0 to 2, so no row is left blank.
      if (!e->bRegistered) continue;
      FormTableRow* row = &pRecord->pForms[n++];
      lstrcpynA(row->szFname, e->szName, 41);
      lstrcpynA(row->szFormName, e->szFormName, 64);
      row->dwSrcType = DWORD(e->lLocation);
    }
    pRecord->nForms = count;
  }
  FreeDeviceFormList(list);
  return true;
}

// Replaces the user's overlay forms by the rows; the number of forms accepted.
DWORD StoreFormTable(Session& s, const SettingFileHeader* pRecord) {
  // The existing entries are removed before the rows are added, so a record without forms empties
  // the user's list. The result counts the entries actually added, which may be fewer than the
  // rows, and the import passes it to FixListPositions.
  DWORD accepted = 0;
  if (IsHostOverlay()) {
    FormList* list = LoadFormList(s.vendor, s.printer, s.driver);
    if (!list) return 0;
    while (FormListEntry* e = GetFormListHead(list)) RemoveFormListEntry(list, e);
    for (DWORD n = 0; n < pRecord->nForms && pRecord->pForms; ++n)
      if (AddFormListEntry(list, pRecord->pForms[n].szPath)) ++accepted;
    SaveFormList(list);
    FreeFormList(list);
    return accepted;
  }
  DeviceFormList* list = LoadDeviceFormList(s.vendor, s.printer, s.driver);
  if (!list) return 0;
  while (DeviceFormEntry* e = GetDeviceFormListHead(list)) RemoveDeviceFormEntry(list, e);
  for (DWORD n = 0; n < pRecord->nForms && pRecord->pForms; ++n) {
    const FormTableRow* row = &pRecord->pForms[n];
    DeviceFormEntry* e = AddDeviceFormEntry(list, row->szFname, LONG(row->dwSrcType));
    // A row that the list does not take is skipped without ending the loop, and is not counted.
    if (!e) continue;
    lstrcpynA(e->szFormName, row->szFormName, 64);
    e->bRegistered = 1;
    ++accepted;
  }
  SaveDeviceFormList(list);
  FreeDeviceFormList(list);
  return accepted;
}

// Identifies the exporting driver. CheckSettingFileHeader compares the version number, the model
// and the language on import, so these must be filled from the same sources it asks.
void FillExportHeader(HANDLE hPrinter, EasySetHeader* pHeader) {
  std::memcpy(pHeader->signature, EASYSET_SIGNATURE, 4);
  pHeader->versionnum = EASYSET_VERSION;
  // One buffer serves all the fields. CopyCut clears only the number of characters it is given, so
  // that number must cover the field copied out after it; otherwise characters of the previous
  // text would end up in the header.
  WCHAR text[256];
  CopyCut(text, 32, u"DD-SETTING");
  std::memcpy(pHeader->name, text, sizeof pHeader->name);
  std::memset(pHeader->comment, 0, sizeof pHeader->comment);
  CopyCut(text, 37, GetPrinterDriverName(hPrinter));
  std::memcpy(pHeader->model, text, sizeof pHeader->model);
  CopyCut(text, 16, GetVersionString(VERSION_DRIVER));
  std::memcpy(pHeader->version, text, sizeof pHeader->version);
  CopyCut(text, 32, GetDriverEnvironment(nullptr));
  std::memcpy(pHeader->system, text, sizeof pHeader->system);
  CopyCut(text, 8, GetUILanguageCode(g_pCmnDevCap));
  std::memcpy(pHeader->language, text, sizeof pHeader->language);
}

// Reads and checks a whole-settings file into the record: 0, 7, 10, 11 or 13.
DWORD ReadSettingsFile(Session& s, SettingFileHeader* pRecord) {
  // The parsed text stays in the session because SPRINST_DefaultSetting stores it again as a whole
  // after this check.
  s.pDoc = IniDoc_LoadFile(s.file);
  if (!s.pDoc) return SPRINST_ERR_READ_FILE;
  if (!AllSettingSections(SETTINGS_READ, s.pDoc, s.hPrinter, pRecord)) return SPRINST_ERR_READ_FILE;
  // The header can be checked only after the sections are read, as they are what fills it. A
  // refused file has then already changed the record and its OEMDEV in memory, so callers must
  // return without storing them.
  if (DWORD rc = CheckSettingFileHeader(s.hPrinter, pRecord)) return rc;
  // A file of this driver cut short (its last line without its line end, or without the section
  // written last) would import the missing keys as defaults: it is refused as unreadable.
  if (!IniDoc_IsWhole(s.pDoc, u"CustomPaper")) return SPRINST_ERR_READ_FILE;
  return SPRINST_OK;
}

// The names of the keys of a section, zero-terminated texts ended by an empty one, in a buffer
// grown until the answer fits; *pcch receives its size. Null when memory runs out.
WCHAR* ReadKeyNames(LPCWSTR pszSection, LPCWSTR pszFile, DWORD* pcch) {
  // Asking for a null key returns all key names of the section. A cut answer has the buffer size
  // less 2 characters: with n = 260 the buffer holds 261, so a cut answer is 259 long, and 259 + 2
  // is not below 260, which leads to another round with 520. An answer of up to 257 characters is
  // accepted at once. A missing section gives an empty list, not null.
  for (DWORD n = 260;; n += 260) {
    WCHAR* names = static_cast<WCHAR*>(GlobalAlloc(GPTR, (SIZE_T(n) + 1) * sizeof(WCHAR)));
    if (!names) return nullptr;
    DWORD got = GetPrivateProfileStringW(pszSection, nullptr, u"", names, n + 1, pszFile);
    if (got + 2 < n) {
      *pcch = n;
      return names;
    }
    GlobalFree(names);
  }
}

// The value enciphered into a fixed field with its 16-bit byte count.
void StoreCipher(HANDLE hPrinter, LPCWSTR pszValue, BYTE* pBytes, DWORD cbBytes, BYTE* pField, DWORD cbField,
                 BYTE* pCount) {
  // pBytes is a work buffer: it takes the value in code page 1252, with at least one zero byte
  // left at its end, and is then enciphered in place.
  std::memset(pBytes, 0, cbBytes);
  WideCharToMultiByte(1252, 0, pszValue, -1, reinterpret_cast<CHAR*>(pBytes), int(cbBytes) - 1, nullptr,
                      nullptr);
  INT c = EncryptDriverText(hPrinter, reinterpret_cast<CHAR*>(pBytes), INT(cbBytes));
  std::memset(pField, 0, cbField);
  // When the cipher returns zero or less, the field stays all zero and that count is stored with
  // it. The import treats a password as present only when its count is above zero.
  if (c > 0) std::memcpy(pField, pBytes, DWORD(c) < cbField ? DWORD(c) : cbField);
  SHORT count = SHORT(c);
  std::memcpy(pCount, &count, 2);
}

// Copies at most cchMax characters into a cleared field. The text stays terminated as long as the
// field has room for one more: 162 bytes hold 81 characters for a limit of 80, and 26 bytes hold
// 13 for a limit of 12.
void StoreText(BYTE* pField, DWORD cbField, LPCWSTR pszValue, DWORD cchMax) {
  std::memset(pField, 0, cbField);
  DWORD n = 0;
  while (pszValue[n] && n < cchMax) ++n;
  std::memcpy(pField, pszValue, n * sizeof(WCHAR));
}

// Copies the bytes because the address is a plain byte offset into a record and need not be
// aligned for a SHORT.
SHORT ReadShort(const BYTE* p) {
  SHORT v;
  std::memcpy(&v, p, 2);
  return v;
}

}  // namespace

// --- Stored device record ----------------------------------------------------------------------

DWORD ReadPrivateDevMode(HANDLE hPrinter, BYTE* pBuffer, DWORD* pdwFailure) {
  // The record is kept as two printer data values of at most 1024 bytes each, joined here.
  // Clearing the buffer first leaves zeros wherever the stored values are shorter than the record.
  std::memset(pBuffer, 0, DEVDMODE_SIZE);
  DWORD at = 0, missing = DEVDMODE_SIZE;
  for (int chunk = 1; chunk <= 2; ++chunk) {
    WCHAR name[32];
    wsprintfW(name, u"Private DevMode%02d", chunk);
    DWORD type = 0, needed = 0;
    DWORD ask = missing < 1024 ? missing : 1024;
    DWORD rc = GetPrinterDataW(hPrinter, name, &type, pBuffer + at, ask, &needed);
    if (rc != ERROR_SUCCESS) {
      // The system's error code lets callers tell a printer that has no record yet
      // (ERROR_FILE_NOT_FOUND) from a record that could not be read. It is set only on failure.
      if (pdwFailure) *pdwFailure = rc;
      return SPRINST_ERR_READ_DEVRECORD;
    }
    // Keeps the offset within the part that was asked for, so that at and missing always add up to
    // DEVDMODE_SIZE.
    if (needed > ask) needed = ask;
    at += needed;
    missing -= needed;
  }
  return SPRINST_OK;
}

// Splits the record in the way ReadPrivateDevMode joins it, so both must keep the same value names
// and chunk size. A record of 1500 bytes, for example, would be written as 1024 and 476.
DWORD WritePrivateDevMode(HANDLE hPrinter, const BYTE* pRecord) {
  DWORD at = 0, left = DEVDMODE_SIZE;
  for (int chunk = 1; chunk <= 2; ++chunk) {
    WCHAR name[32];
    wsprintfW(name, u"Private DevMode%02d", chunk);
    DWORD cb = left < 1024 ? left : 1024;
    if (SetPrinterDataW(hPrinter, name, REG_BINARY, const_cast<BYTE*>(pRecord + at), cb) != ERROR_SUCCESS)
      return SPRINST_ERR_WRITE_DEVRECORD;
    at += cb;
    left -= cb;
  }
  return SPRINST_OK;
}

DWORD ReadPrinterDevOption(HANDLE hPrinter, DEVOPTION* pOut) {
  BYTE record[DEVDMODE_SIZE];
  DWORD failure = 0;
  if (ReadPrivateDevMode(hPrinter, record, &failure) == SPRINST_OK) {
    std::memcpy(pOut, record + offsetof(DEVDMODE, DevOption), sizeof(DEVOPTION));
    return SPRINST_OK;
  }
  // Only a record that does not exist is replaced by the model's defaults. Any other failure is
  // reported, so that defaults do not pass for the printer's own settings.
  if (failure != ERROR_FILE_NOT_FOUND) return SPRINST_ERR_READ_DEVRECORD;
  DEVOPTION scratch;
  std::memcpy(pOut, ModelDevOption(&scratch), sizeof(DEVOPTION));
  return SPRINST_OK;
}

DWORD WritePrinterDevOption(HANDLE hPrinter, const DEVOPTION* pDevOption) {
  BYTE record[DEVDMODE_SIZE];
  DWORD failure = 0;
  if (ReadPrivateDevMode(hPrinter, record, &failure) != SPRINST_OK) {
    // A printer whose properties were never stored has no record yet: it starts from the model's
    // defaults, as the printer's sheet builds it.
    if (failure != ERROR_FILE_NOT_FOUND) return SPRINST_ERR_WRITE_DEVRECORD;
    DEVOPTION scratch;
    std::memset(record, 0, sizeof record);
    ResetDevDModeFrom(reinterpret_cast<DEVDMODE*>(record), ModelDevOption(&scratch));
  }
  // Only the device options are replaced; the rest of the record goes back as it was read, which
  // is why the record is read before it is written.
  std::memcpy(record + offsetof(DEVDMODE, DevOption), pDevOption, sizeof(DEVOPTION));
  return WritePrivateDevMode(hPrinter, record);
}

// Stores the device mode as the calling user's default (level 9) and, for an administrator, also
// as the printer's global default (level 8). The checksum is renewed first because callers have
// changed the OEMDEV.
DWORD StoreDefaultDevModes(HANDLE hPrinter, BOOL bAdministrator, DEVMODEW* pDevMode) {
  if (OEMDEV* oem = FindOEMDevPtrBounded(pDevMode, 0)) SetOemDevChecksum(oem);
  PRINTER_INFO_9W user = {pDevMode};
  if (!SetPrinterW(hPrinter, 9, reinterpret_cast<LPBYTE>(&user), 0)) return SPRINST_ERR_STORE_DEVMODE;
  if (bAdministrator) {
    PRINTER_INFO_8W global = {pDevMode};
    if (!SetPrinterW(hPrinter, 8, reinterpret_cast<LPBYTE>(&global), 0)) return SPRINST_ERR_STORE_DEVMODE;
  }
  return SPRINST_OK;
}

DWORD CheckSettingFileHeader(HANDLE hPrinter, const SettingFileHeader* pRecord) {
  if (pRecord->header.versionnum != EASYSET_VERSION) return SPRINST_ERR_VERSION;
  WCHAR text[37];
  std::memcpy(text, pRecord->header.model, sizeof text);
  // The text comes from a file and may fill its whole field, so it is terminated before the
  // comparison. The model name must match exactly, while the language code below may differ in
  // case.
  text[36] = 0;
  if (lstrcmpW(text, GetPrinterDriverName(hPrinter)) != 0) return SPRINST_ERR_OTHER_DRIVER;
  WCHAR language[8];
  std::memcpy(language, pRecord->header.language, sizeof language);
  language[7] = 0;
  if (lstrcmpiW(language, GetUILanguageCode(g_pCmnDevCap)) != 0) return SPRINST_ERR_OTHER_LANGUAGE;
  return SPRINST_OK;
}

BOOL CheckPersonalInfoValue(LPCSTR pszKeyword, LPCWSTR pszText, LONG lMaxLength) {
  return CheckTextByKeyword(pszKeyword, pszText, lMaxLength);
}

namespace {
bool IsBlankChar(WCHAR c) {
  return c == u' ' || c == u'\t';
}
}  // namespace

// --- Exports -------------------------------------------------------------------------------------

// Two blocks from GlobalAlloc, freed on the way out (either may be null).
struct GlobalBlocks {
  void* a;
  void* b;
  ~GlobalBlocks() {
    if (a) GlobalFree(a);
    if (b) GlobalFree(b);
  }
};

// A transfer record that frees the lists the section functions allocated into it.
struct TransferRecord {
  SettingFileHeader record;
  // The record must start zeroed: the destructor frees whatever its list pointers hold, even when
  // a function returns before any list was read.
  TransferRecord() { std::memset(&record, 0, sizeof record); }
  ~TransferRecord() { FreeTransferLists(&record); }
  // Copying is ruled out because two copies would free the same lists.
  TransferRecord(const TransferRecord&) = delete;
  TransferRecord& operator=(const TransferRecord&) = delete;
};

namespace prc_sprinst_exports {

ZEDQ_EXPORT DWORD WINAPI SPRINST_SettingExport(LPCSTR pszPrinterName, LPCSTR pszFileName) {
  Session s;
  s.Names(pszPrinterName, pszFileName);
  TransferRecord transfer;
  SettingFileHeader& record = transfer.record;
  // An export changes nothing on the printer, so it does not ask for administrator access.
  if (!s.Open(0)) return SPRINST_ERR_OPEN_PRINTER;
  FillExportHeader(s.hPrinter, &record.header);
  if (DWORD rc = s.GetDevMode()) return rc;
  BYTE outputMethod = 0;
  // A value stored for the user takes precedence over the output method in the device mode. The
  // import writes the same value back at its end.
  if (ReadUserPrinterRegValue(s.hPrinter, s.vendor, &outputMethod, 1))
    s.pOemDev->nOutputMethod = outputMethod;
  record.pOemDev = s.pOemDev;
  for (int n = 1; n <= SETTINGS_INTERSHEET_LISTS; ++n)
    record.pInterSheet[n - 1] = ReadUserInterSheetList(s.vendor, s.printer, s.driver, n);
  SetTransferPerPageDefaults(&record);
  if (!ReadFormTable(s, &record)) return SPRINST_ERR_MEMORY;
  if (!LoadTransferWatermarks(s.hPrinter, s.vendor, s.printer, s.driver, &record)) return SPRINST_ERR_MEMORY;
  if (ReadPrinterDevOption(s.hPrinter, &record.devOption)) return SPRINST_ERR_READ_DEVRECORD;
  ReadCustomPaperData(s.hPrinter, &record.customPaper);
  record.dwExcelJobCtrl = ReadExcelJobControl(s.hPrinter, s.vendor);
  s.pDoc = IniDoc_Create();
  if (!s.pDoc) return SPRINST_ERR_MEMORY;
  if (!AllSettingSections(SETTINGS_WRITE, s.pDoc, s.hPrinter, &record) || !IniDoc_SaveFile(s.pDoc, s.file))
    return SPRINST_ERR_WRITE_FILE;
  // This gets the path of the file just saved, so it has to follow the save. Its outcome does not
  // affect the result.
  ExportMyTabSettings(s.hPrinter, s.printer, s.file, &record.devOption);
  return SPRINST_OK;
}

ZEDQ_EXPORT DWORD WINAPI SPRINST_SettingImport(LPCSTR pszPrinterName, LPCSTR pszFileName) {
  Session s;
  s.Names(pszPrinterName, pszFileName);
  TransferRecord transfer;
  SettingFileHeader& record = transfer.record;
  BOOL admin = TRUE;
  // Without full access the import still goes on for the calling user alone. The flag then holds
  // back the device options, the custom paper and the global device mode, which are stored for the
  // whole printer.
  if (!s.Open(PRINTER_ALL_ACCESS)) {
    admin = FALSE;
    if (!s.Open(0)) return SPRINST_ERR_OPEN_PRINTER;
  }
  if (DWORD rc = s.GetDevMode()) return rc;
  record.pOemDev = s.pOemDev;
  // The printer's current settings are loaded before the file is read, so that a key missing from
  // the file keeps its present value instead of becoming zero.
  if (ReadPrinterDevOption(s.hPrinter, &record.devOption)) return SPRINST_ERR_READ_DEVRECORD;
  ReadCustomPaperData(s.hPrinter, &record.customPaper);
  record.dwExcelJobCtrl = ReadExcelJobControl(s.hPrinter, s.vendor);
  if (DWORD rc = ReadSettingsFile(s, &record)) return rc;
  // Up to this point only memory has changed. The steps from here on store one part after another,
  // so every check that can refuse the file must stay above this line.
  StoreTransferDrvUserPass(s.hPrinter, &record);
  for (int n = 1; n <= SETTINGS_INTERSHEET_LISTS; ++n)
    if (record.pInterSheet[n - 1])
      WriteUserInterSheetList(s.vendor, s.printer, s.driver, n, record.pInterSheet[n - 1]);
  const DWORD forms = StoreFormTable(s, &record);
  StoreTransferWatermarks(admin, s.vendor, s.printer, s.driver, &record);
  // Takes the number of forms really stored, not the number of rows in the file, so it must run
  // after StoreFormTable and before the OEMDEV is stored.
  FixListPositions(LONG(forms), record.nSharedWmk, record.nPersonalWmk, s.pOemDev);
  SettingsEnv env{g_pCmnDevCap, static_cast<const DevOptionEntry*>(GetDevOptionTable()), nullptr, s.vendor};
  // Runs after the last change to the OEMDEV and before StoreDefaultDevModes, so that its update
  // is part of what gets stored.
  UpdateCmnDModeArea(env, s.pDevMode, s.pOemDev, nullptr, s.printer);
  ImportMyTabSettings(s.hPrinter, s.printer, s.file, &record.devOption);
  if (admin) {
    if (DWORD rc = WritePrinterDevOption(s.hPrinter, &record.devOption)) return rc;
    WriteCustomPaperData(s.hPrinter, &record.customPaper);
  }
  WriteUserPrinterRegValue(s.hPrinter, s.vendor, &s.pOemDev->nOutputMethod);
  return StoreDefaultDevModes(s.hPrinter, admin, s.pDevMode);
}

ZEDQ_EXPORT DWORD WINAPI SPRINST_DefaultSetting(LPCSTR pszPrinterName, LPCSTR pszFileName) {
  Session s;
  s.Names(pszPrinterName, pszFileName);
  TransferRecord transfer;
  SettingFileHeader& record = transfer.record;
  OEMDEV oem;
  std::memset(&oem, 0, sizeof oem);
  // There is no fallback to a lower access here, because everything this function stores is
  // printer data shared by all users.
  if (!s.Open(PRINTER_ALL_ACCESS)) return SPRINST_ERR_OPEN_PRINTER;
  if (DWORD rc = s.GetDevMode()) return rc;
  // The file is read over a copy, so the session's device mode stays as it was. It only supplies
  // the values for keys the file lacks and is not stored.
  std::memcpy(&oem, s.pOemDev, sizeof oem);
  record.pOemDev = &oem;
  DEVOPTION scratch;
  // Missing device options come from the model's defaults and not from the printer's present
  // state, unlike in the import.
  std::memcpy(&record.devOption, ModelDevOption(&scratch), sizeof(DEVOPTION));
  if (DWORD rc = ReadSettingsFile(s, &record)) return rc;
  StoreTransferDrvUserPass(s.hPrinter, &record);
  // Removes the link to a named Easy Set: the kind and the 64 bytes of the name are cleared. This
  // has to come before the checksum, which would otherwise not match the stored record.
  oem.nEasySetKind = 0;
  std::memset(reinterpret_cast<BYTE*>(&oem) + offsetof(OEMDEV, szEasySetName), 0, 64);
  SetOemDevChecksum(&oem);
  if (SetPrinterDataW(s.hPrinter, const_cast<LPWSTR>(u"DefaultOEMDEV"), REG_BINARY,
                      reinterpret_cast<LPBYTE>(&oem), sizeof oem) != ERROR_SUCCESS)
    return SPRINST_ERR_STORE_DEFAULT;
  if (SetPrinterDataW(s.hPrinter, const_cast<LPWSTR>(u"DefaultDevOption"), REG_BINARY,
                      reinterpret_cast<LPBYTE>(&record.devOption), sizeof(DEVOPTION)) != ERROR_SUCCESS)
    return SPRINST_ERR_STORE_DEFAULT;
  DWORD cbText = 0;
  // The text is stored next to the two binary records. It is a block of its own with its size in
  // bytes, and is freed once the printer data has been written.
  WCHAR* text = IniDoc_ToText(s.pDoc, &cbText);
  if (!text) return SPRINST_ERR_STORE_DEFAULT;
  DWORD rc = SetPrinterDataW(s.hPrinter, const_cast<LPWSTR>(u"DefaultEasySet"), REG_BINARY,
                             reinterpret_cast<LPBYTE>(text), cbText);
  GlobalFree(text);
  return rc == ERROR_SUCCESS ? SPRINST_OK : SPRINST_ERR_STORE_DEFAULT;
}

ZEDQ_EXPORT DWORD WINAPI SPRINST_PersonalInfoImport(LPCSTR pszPrinterName, LPCSTR pszFileName) {
  Session s;
  s.Names(pszPrinterName, pszFileName);
  PersonalInfoTextReader reader;
  static const LPCWSTR kKeys[] = {u"VEUserName",   u"VEUserKey",           u"VESectionName",
                                  u"VESectionKey", u"ServerSetting",       u"TreeDomainName",
                                  u"ExpenseCode",  u"ExpenseCodePassword", u"SecurePrintId",
                                  u"SecPassword",  u"BoxFileName",         u"BoxNum"};
  // These values are indexes into kKeys and present, so their order must follow the order of the
  // key names above.
  enum {
    kUserName,
    kUserKey,
    kSectionName,
    kSectionKey,
    kServer,
    kTree,
    kExpense,
    kExpensePass,
    kKeyCount = 12
  };
  bool present[kKeyCount] = {};
  if (!s.Open(0)) return SPRINST_ERR_OPEN_PRINTER;
  // The file must be one that can be read as a settings text (a regular file of bounded size): a
  // missing file, a folder, a device or a pipe is an error, not an empty file.
  if (IniDoc* check = IniDoc_LoadFile(s.file))
    IniDoc_Free(check);
  else
    return SPRINST_ERR_READ_FILE;
  DWORD n = 0;
  // n also becomes the size of the value and byte buffers below, so each holds at least 260
  // elements.
  WCHAR* names = ReadKeyNames(kPersonalInfo, s.file, &n);
  if (!names) return SPRINST_ERR_MEMORY;
  for (const WCHAR* p = names; *p; p += lstrlenW(p) + 1)
    for (int k = 0; k < kKeyCount; ++k)
      if (lstrcmpiW(p, kKeys[k]) == 0) {
        present[k] = true;
        break;
      }
  GlobalFree(names);
  if (DWORD rc = s.GetDevMode()) return rc;
  WCHAR* value = static_cast<WCHAR*>(GlobalAlloc(GPTR, SIZE_T(n) * sizeof(WCHAR)));
  BYTE* bytes = static_cast<BYTE*>(GlobalAlloc(GPTR, n));
  // Takes over both blocks before they are checked, so that when only one allocation succeeds it
  // is still freed.
  GlobalBlocks buffers{value, bytes};
  if (!value || !bytes) return SPRINST_ERR_MEMORY;
  BYTE* oem = reinterpret_cast<BYTE*>(s.pOemDev);
  DWORD result = SPRINST_OK;
  // Reads a key into the shared value buffer. An empty value returns false, so the field in the
  // OEMDEV keeps what it has.
  auto read = [&](int k) {
    value[0] = 0;
    GetPrivateProfileStringW(kPersonalInfo, kKeys[k], u"", value, n, s.file);
    return value[0] != 0;
  };
  // A refused value does not stop the import. It is noted in result, the remaining keys are
  // handled and stored, and the caller gets SPRINST_ERR_REFUSED_VALUE at the end.
  auto passes = [&](LPCSTR rule, LONG length) {
    if (CheckPersonalInfoValue(rule, value, length)) return true;
    result = SPRINST_ERR_REFUSED_VALUE;
    return false;
  };
  if (present[kUserName] && read(kUserName) && passes("RecipientUserName", 80)) {
    // The exact word "Public" only clears the flag and leaves the stored name alone. Any other
    // name sets the flag and is stored.
    if (lstrcmpW(value, u"Public") == 0) {
      oem[7132] = 0;
    } else {
      oem[7132] = 1;
      StoreText(oem + 7134, 162, value, 80);
    }
  }
  if (present[kUserKey]) {
    value[0] = 0;
    // This key is read through the text reader instead of the profile function. The value is
    // emptied beforehand, so a file that fails to load leaves the stored password unchanged.
    if (LoadTextFile(&reader, s.file, 1252))
      GetSectionValue(&reader, kPersonalInfo, u"VEUserKey", u"", value, n);
    if (value[0] && passes("RecipientPassword", 64))
      StoreCipher(s.hPrinter, value, bytes, n, oem + 7296, 81, oem + 7378);
  }
  // With the name flag at 0 the setting is switched on without a password. Otherwise it needs a
  // name (bytes 7134 and 7135 are its first character) and a password count above zero, and it is
  // decided only when the file has the password key too. The test looks at the OEMDEV, so an
  // earlier stored value counts when the new one was refused.
  if (present[kUserName]) {
    if (oem[7132] == 0)
      oem[6870] = 1;
    else if (present[kUserKey])
      oem[6870] = (oem[7134] || oem[7135]) && ReadShort(oem + 7378) > 0 ? 1 : 0;
  }
  if (present[kSectionName] && read(kSectionName) && passes("DepartmentName", 12))
    StoreText(oem + 7380, 26, value, 12);
  if (present[kSectionKey] && read(kSectionKey) && passes("DepartmentPassword", 8))
    StoreCipher(s.hPrinter, value, bytes, n, oem + 7406, 73, oem + 7480);
  // Follows the same rule for the section, but only when the file holds both the name and the key.
  if (present[kSectionName] && present[kSectionKey])
    oem[6871] = (oem[7380] || oem[7381]) && ReadShort(oem + 7480) > 0 ? 1 : 0;
  if (present[kServer] && read(kServer)) {
    LONG number = 0;
    const WCHAR* p = value;
    while (IsBlankChar(*p)) ++p;
    bool negative = *p == u'-';
    if (*p == u'+' || *p == u'-') ++p;
    while (*p >= u'0' && *p <= u'9' && number < 1000) number = number * 10 + (*p++ - u'0');
    if (negative) number = -number;
    if (number >= 1 && number <= 20) {
      WORD server = WORD(number);
      std::memcpy(oem + 1142, &server, 2);
    } else {
      result = SPRINST_ERR_REFUSED_VALUE;
    }
  }
  const CMNDCDATA* cmn = g_pCmnDevCap;
  // A key for an item the model does not offer is passed over without an error, even if its value
  // would be refused.
  if (present[kTree] && cmn && cmn->TreeDomainName && read(kTree) && passes("TreeDomainName", 80))
    StoreText(oem + 1144, 162, value, 80);
  if (present[kExpense] && cmn && cmn->ExpenseCode && read(kExpense) && passes("ExpenseCode", 8))
    StoreText(oem + 1306, 18, value, 8);
  if (present[kExpensePass] && cmn && cmn->ExpenseCodePassword && read(kExpensePass) &&
      passes("ExpenseCodePassword", 8))
    StoreCipher(s.hPrinter, value, bytes, n, oem + 1324, 73, oem + 1398);
  // Must follow the last change to the OEMDEV and come before both stores below.
  SetOemDevChecksum(s.pOemDev);
  if (!SaveUserAuthInfo(s.hPrinter, s.vendor, s.pOemDev)) return SPRINST_ERR_STORE_DEVMODE;
  // Only the user's own default is replaced; the printer's global default stays, which is why
  // opening without special access is enough.
  PRINTER_INFO_9W user = {s.pDevMode};
  if (!SetPrinterW(s.hPrinter, 9, reinterpret_cast<LPBYTE>(&user), 0)) return SPRINST_ERR_STORE_DEVMODE;
  return result;
}

ZEDQ_EXPORT DWORD WINAPI SPRINST_FixSetting(LPCSTR pszPrinterName, LPCSTR pszFileName) {
  Session s;
  s.Names(pszPrinterName, pszFileName);
  if (!s.Open(PRINTER_ALL_ACCESS)) return SPRINST_ERR_OPEN_PRINTER;
  if (DWORD rc = s.GetDevMode()) return rc;
  FixSettingList* list = static_cast<FixSettingList*>(GlobalAlloc(GPTR, sizeof(FixSettingList)));
  if (!list) return SPRINST_ERR_MEMORY;
  DWORD n = 0;
  WCHAR* names = ReadKeyNames(u"FixSetting", s.file, &n);
  GlobalBlocks buffers{list, names};
  if (!names) return SPRINST_ERR_MEMORY;
  LONG count = 0;
  // Adds a pair to the list. An empty value or a full list drops the pair silently.
  auto append = [&](LPCWSTR name, LPCWSTR value) {
    if (count >= FIX_SETTING_COUNT || !value[0]) return;
    WideCharToMultiByte(CP_ACP, 0, name, -1, list->Entry[count].szFeature, 31, nullptr, nullptr);
    WideCharToMultiByte(CP_ACP, 0, value, -1, list->Entry[count].szValue, 31, nullptr, nullptr);
    ++count;
  };
  for (const WCHAR* p = names; *p; p += lstrlenW(p) + 1) {
    WCHAR name[MAX_PATH], value[MAX_PATH - 1];
    lstrcpynW(name, p, MAX_PATH);
    value[0] = 0;
    GetPrivateProfileStringW(u"FixSetting", name, u"", value, MAX_PATH - 1, s.file);
    if (count >= FIX_SETTING_COUNT) continue;
    append(name, value);
    // SelectColor gives two entries with the same value, the second under SelectColor_RB. It takes
    // a second place, so it is dropped when SelectColor filled the last one.
    if (lstrcmpiW(name, u"SelectColor") == 0) append(u"SelectColor_RB", value);
  }
  list->nCount = count;
  // A file without a usable key changes nothing: a list stored earlier stays in force.
  if (!count) return SPRINST_OK;
  // Applies the entries to the OEMDEV. An entry whose value is not accepted gets its feature name
  // blanked but keeps its place, so nCount still includes it and readers must expect empty names.
  for (LONG i = 0; i < count; ++i) {
    CHAR* feature = list->Entry[i].szFeature;
    const CHAR* value = list->Entry[i].szValue;
    if (lstrcmpiA(feature, "OutputMethod") == 0) {
      bool found = false;
      const BYTE* rows = g_pCmnDevCap ? static_cast<const BYTE*>(g_pCmnDevCap->pOutputMethod) : nullptr;
      // The rows vary in length, so each is left by its own size. An empty keyword ends the table,
      // and so does a size too small for the head, which also prevents an endless loop on a size
      // of 0. Copying the parts avoids relying on alignment.
      for (const BYTE* r = rows; r;) {
        // The head every option row starts with: its size, keyword and value.
        DWORD size = 0;
        CHAR keyword[OPTION_KEYWORD_SIZE + 1] = {};
        LONG rowValue = 0;
        std::memcpy(&size, r, 4);
        std::memcpy(keyword, r + offsetof(OptionEntry, szKeyword), OPTION_KEYWORD_SIZE);
        std::memcpy(&rowValue, r + offsetof(OptionEntry, nValue), 4);
        if (!keyword[0] || size < offsetof(OptionEntry, nValue) + 4) break;
        if (lstrcmpiA(keyword, value) == 0) {
          s.pOemDev->nOutputMethod = BYTE(rowValue);
          found = true;
          break;
        }
        r += size;
      }
      if (!found) std::memset(feature, 0, 32);
    } else if (lstrcmpiA(feature, "SelectColor") == 0) {
      // Grayscale is the only colour mode that can be fixed. With "Color", for instance, the entry
      // is blanked and nColorMode stays unchanged.
      if (lstrcmpiA(value, "Grayscale") == 0)
        s.pOemDev->nColorMode = 1;
      else
        std::memset(feature, 0, 32);
    } else if (lstrcmpiA(feature, "SelectColor_RB") == 0) {
      if (lstrcmpiA(value, "Grayscale") != 0) std::memset(feature, 0, 32);
    }
  }
  SetOemDevChecksum(s.pOemDev);
  PRINTER_INFO_9W user = {s.pDevMode};
  PRINTER_INFO_8W global = {s.pDevMode};
  // Both defaults are stored before the list, so the list is written only when the device modes
  // already carry the fixed values.
  if (!SetPrinterW(s.hPrinter, 9, reinterpret_cast<LPBYTE>(&user), 0) ||
      !SetPrinterW(s.hPrinter, 8, reinterpret_cast<LPBYTE>(&global), 0))
    return SPRINST_ERR_STORE_DEVMODE;
  if (SetPrinterDataW(s.hPrinter, const_cast<LPWSTR>(u"DD-FixSetting"), REG_BINARY,
                      reinterpret_cast<LPBYTE>(list), sizeof(FixSettingList)) != ERROR_SUCCESS)
    return SPRINST_ERR_STORE_FIXSETTING;
  return SPRINST_OK;
}

}  // namespace prc_sprinst_exports
