// Making EasySets from settings, files, settings texts and the printer's default settings text.
#include "easyset/easysetcreate.h"

#include <winspool.h>

#include <cstring>

#include <zedq/spoolerfetch.h>

#include "easyset/settingsfile.h"
#include "modeldata/capability.h"
#include "modeldata/versions.h"
#include "overlay/deviceformlist.h"
#include "overlay/formlist.h"
#include "sheetcontext/sheetaccess.h"
#include "startstrings.h"
#include "startwatermarks.h"

namespace {

// Copies at most cch - 1 characters into a zero-filled field of cch characters.
void CopyField(WCHAR* pField, DWORD cch, LPCWSTR pszText) {
  // The whole field is cleared first, so a shorter text leaves zeros up to the end of the field
  // and a null text leaves it empty.
  std::memset(pField, 0, cch * sizeof(WCHAR));
  if (pszText) lstrcpynW(pField, pszText, int(cch));
}

// Frees the document on every way out of a function, so the early returns below need no clean-up
// of their own. A holder must not be copied, since both copies would free the same document.
struct DocHolder {
  IniDoc* p = nullptr;
  ~DocHolder() { IniDoc_Free(p); }
};

// Without loaded capabilities the answer is false, and the caller then looks at the registered
// device forms instead.
bool IsHostFormModel() {
  return g_pCmnDevCap && (g_pCmnDevCap->Overlay_DlgType == 1 || g_pCmnDevCap->Overlay_DlgType == 2);
}

// The form table of the sheet's overlay forms: host-form models one row per form file (the shared
// folder's first when the model shares forms), other models one row per registered device form.
// FALSE when memory runs out.
bool BuildSheetFormTable(SheetWorkArea* pWork, SettingFileHeader* pRecord) {
  // Works in two passes, counting and then filling, so both loops must pick entries by the same
  // test. On success the caller owns pRecord->pForms and frees it with GlobalFree.
  DWORD count = 0;
  const bool host = IsHostFormModel();
  // The test of host comes first because it also proves that g_pCmnDevCap is not null.
  const bool shared = host && g_pCmnDevCap->Overlay_Shared;
  if (host && pWork->pFormList) {
    if (shared)
      for (FormListEntry* e = GetSharedFormListHead(pWork->pFormList); e; e = e->pNext) ++count;
    for (FormListEntry* e = GetFormListHead(pWork->pFormList); e; e = e->pNext) ++count;
  } else if (!host && pWork->pDeviceFormList) {
    for (DeviceFormEntry* e = GetDeviceFormListHead(pWork->pDeviceFormList); e; e = e->pNext)
      if (e->bRegistered) ++count;
  }
  // With no forms nothing is allocated, and pForms and nForms keep the zeros the caller put there.
  if (!count) return true;
  auto* rows = static_cast<FormTableRow*>(GlobalAlloc(GPTR, SIZE_T(count) * sizeof(FormTableRow)));
  if (!rows) return false;
  DWORD n = 0;
  if (host) {
    // n runs on across both calls: with 2 shared and 3 own forms the shared ones take rows 0 and 1
    // and the sheet's own rows 2 to 4.
    auto add = [&](FormListEntry* head) {
      for (FormListEntry* e = head; e && n < count; e = e->pNext)
        lstrcpynW(rows[n++].szPath, e->pszPath, 520);
    };
    if (shared) add(GetSharedFormListHead(pWork->pFormList));
    add(GetFormListHead(pWork->pFormList));
  } else {
    for (DeviceFormEntry* e = GetDeviceFormListHead(pWork->pDeviceFormList); e && n < count; e = e->pNext) {
      if (!e->bRegistered) continue;
      // The limits count the terminator, so at most 40 characters of the file name and 63 of the
      // form name are kept.
      lstrcpynA(rows[n].szFname, e->szName, 41);
      lstrcpynA(rows[n].szFormName, e->szFormName, 64);
      rows[n].dwSrcType = DWORD(e->lLocation);
      ++n;
    }
  }
  pRecord->pForms = rows;
  pRecord->nForms = n;
  return true;
}

// The module's built-in watermarks a set made from defaults carries: the rows up to the first one
// without a title.
DWORD CountTitledDefaultWatermarks() {
  // Counting stops at the first empty title: with titles in rows 0 to 2 and none in row 3 the
  // result is 3, whatever follows. A null table gives 0.
  const WMKINFO* table = GetDefaultWatermarkTable();
  const int rows = CountDefaultWatermarks();
  DWORD n = 0;
  while (table && int(n) < rows && table[n].szWmkTitle[0]) ++n;
  return n;
}

// The sections of an Easy Set text, in the order they are written; the last one ends every whole
// Easy Set file.
const LPCWSTR kEasySetSections[] = {u"DriverInfo",  u"EasySetName", u"OEMDEV",       u"InterSheet1",
                                    u"InterSheet2", u"InterSheet3", u"InterSheet4",  u"InterSheet5",
                                    u"InterSheet6", u"InterSheet7", u"InterSheet8",  u"InterSheet9",
                                    u"InterSheet10", u"Overlay",    u"Watermark_Private", u"Watermark_Public",
                                    u"Watermark_Order", nullptr};
// Has to stay the same name as the last entry before the null in kEasySetSections, because
// IniDoc_IsWhole is asked for it to tell a complete file.
const WCHAR kEasySetLastSection[] = u"Watermark_Order";

}  // namespace

// Each count includes the terminator, so the model name is cut after 36 characters and the version
// after 15. The counts must match the array sizes in EasySetHeader.
void FillEasySetHeaderOrigin(HANDLE hPrinter, EasySetHeader* pHeader) {
  CopyField(pHeader->model, 37, GetPrinterDriverName(hPrinter));
  CopyField(pHeader->version, 16, GetVersionString(VERSION_DRIVER));
  CopyField(pHeader->system, 32, GetDriverEnvironment(nullptr));
  CopyField(pHeader->language, 8, GetUILanguageCode(g_pCmnDevCap));
}

// The length is set in a local copy, so the caller's header keeps its old textLength; read the
// length from the returned entry. The entry holds its own text, which is why the buffer can be
// freed here.
EasySetEntry* MakeEasySetEntryFromDoc(const EasySetHeader* pHeader, const IniDoc* pDoc) {
  DWORD cb = 0;
  WCHAR* text = IniDoc_ToText(pDoc, &cb);
  if (!text) return nullptr;
  EasySetHeader header = *pHeader;
  header.textLength = cb;
  EasySetEntry* entry = AllocEasySetEntry(&header, text);
  GlobalFree(text);
  if (!entry) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return entry;
}

// Gathers header, settings and lists in a temporary record, lets WriteEasySetSections turn that
// into a document, and makes the entry from the document's text. pRestore must point to at least 8
// bytes.
EasySetEntry* CreateEasySetEntry(LPCWSTR pszName, LPCWSTR pszComment, const BYTE* pRestore, SHORT protect,
                                 SHORT iconOn, SHORT iconIndex, HANDLE hPrinter, LPCWSTR, OEMDEV* pOemDev,
                                 LPPROPSHEETPAGEW pPage) {
  if (!pOemDev || !pRestore) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DocHolder doc;
  doc.p = IniDoc_Create();
  if (!doc.p) return nullptr;
  SettingFileHeader record;
  // Lists that neither branch below fills must read as null with a count of 0.
  std::memset(&record, 0, sizeof record);
  EasySetHeader& h = record.header;
  std::memcpy(h.signature, EASYSET_SIGNATURE, 4);
  h.versionnum = EASYSET_VERSION;
  CopyField(h.name, EASYSET_NAME_CHARS, pszName);
  CopyField(h.comment, EASYSET_COMMENT_CHARS, pszComment);
  FillEasySetHeaderOrigin(hPrinter, &h);
  std::memcpy(h.restore, pRestore, 8);
  h.protect = protect;
  h.iconOn = iconOn;
  h.iconIndex = iconIndex;
  // Writing leaves the record's OEMDEV as it is; the lists below are the sheet's own or local and
  // are not freed through the record.
  record.pOemDev = pOemDev;
  // Declared outside the branch that fills it, because the record points into it until the
  // sections have been written.
  INTERSHEETLIST defaults[SETTINGS_INTERSHEET_LISTS];
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  // A page without a work area is handled like no page at all and gets the defaults.
  if (work) {
    for (int n = 0; n < SETTINGS_INTERSHEET_LISTS; ++n)
      record.pInterSheet[n] = static_cast<INTERSHEETLIST*>(work->InterSheetLists[n]);
    record.pSharedWmk = static_cast<WMKINFO*>(work->pSharedWatermarks);
    // A count is taken over only together with its list, so a null list goes with a count of 0.
    record.nSharedWmk = record.pSharedWmk ? work->nSharedWatermarks : 0;
    record.pPersonalWmk = static_cast<WMKINFO*>(work->pPersonalWatermarks);
    record.nPersonalWmk = record.pPersonalWmk ? work->nPersonalWatermarks : 0;
    record.pWmkOrder = static_cast<WmkOrderRecord*>(work->pWatermarkOrder);
    record.nWmkOrder = record.pWmkOrder ? work->nWatermarkOrder : 0;
    if (!BuildSheetFormTable(work, &record)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  } else {
    std::memset(defaults, 0, sizeof defaults);
    for (int n = 0; n < SETTINGS_INTERSHEET_LISTS; ++n) {
      // The lists are numbered from 1, so index 0 gets the defaults of list 1.
      SetPerPageListDefaults(&defaults[n], n + 1);
      record.pInterSheet[n] = &defaults[n];
    }
    record.pSharedWmk = const_cast<WMKINFO*>(GetDefaultWatermarkTable());
    record.nSharedWmk = CountTitledDefaultWatermarks();
  }
  const BOOL written = WriteEasySetSections(doc.p, hPrinter, &record);
  // Saved before the form table is freed, since GlobalFree may change the last error that the
  // caller is to see.
  const DWORD error = GetLastError();
  if (record.pForms) GlobalFree(record.pForms);
  if (!written) {
    SetLastError(error);
    return nullptr;
  }
  return MakeEasySetEntryFromDoc(&h, doc.p);
}

EasySetEntry* CreateEasySetFromFile(LPCWSTR pszPath, LPCWSTR pszName, LPCWSTR pszComment) {
  DocHolder doc;
  doc.p = IniDoc_LoadFile(pszPath);
  // Tested on the document as loaded, before KeepSections removes anything from it.
  if (!doc.p || !IniDoc_IsWhole(doc.p, kEasySetLastSection)) return nullptr;
  // A set keeps what a set holds: other sections, comments and blank lines of the file are not
  // stored with it, and a set larger than a set can be is refused.
  IniDoc_KeepSections(doc.p, kEasySetSections);
  EasySetHeader h;
  std::memset(&h, 0, sizeof h);
  if (!ReadEasySetHeaderText(doc.p, nullptr, &h, nullptr)) return nullptr;
  std::memcpy(h.restore, CurrentRestoreItems, 8);
  // Null keeps the file's own name, while an empty string replaces it with an empty one.
  if (pszName) CopyField(h.name, EASYSET_NAME_CHARS, pszName);
  if (pszComment) CopyField(h.comment, EASYSET_COMMENT_CHARS, pszComment);
  // Done before the text is made, so that the stored text and the header carry the same name and
  // comment.
  if (!WriteEasySetHeaderText(doc.p, &h)) return nullptr;
  EasySetEntry* entry = MakeEasySetEntryFromDoc(&h, doc.p);
  // The size is known only once the text exists, so the finished entry is measured and dropped
  // again if too large. A text of exactly the limit is accepted.
  if (entry && entry->header.textLength > EASYSET_TEXT_MAX_BYTES) {
    GlobalFree(entry);
    SetLastError(ERROR_FILE_TOO_LARGE);
    return nullptr;
  }
  return entry;
}

EasySetEntry* CreateEasySetFromSettings(const IniDoc* pDoc) {
  if (!pDoc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  EasySetHeader h;
  std::memset(&h, 0, sizeof h);
  if (!ReadEasySetHeaderText(const_cast<IniDoc*>(pDoc), nullptr, &h, nullptr)) return nullptr;
  std::memcpy(h.restore, CurrentRestoreItems, 8);
  return MakeEasySetEntryFromDoc(&h, pDoc);
}

EasySetEntry* RefreshEasySetText(EasySetEntry* pEntry) {
  if (!pEntry) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DocHolder doc;
  doc.p = IniDoc_FromBuffer(pEntry->text, pEntry->header.textLength);
  if (!doc.p) return nullptr;
  // All work is done on a copy of the header and a document of its own, so a failure on the way
  // leaves pEntry as it was.
  EasySetHeader h = pEntry->header;
  if (!WriteEasySetHeaderText(doc.p, &h)) return nullptr;
  EasySetEntry* fresh = MakeEasySetEntryFromDoc(&h, doc.p);
  if (!fresh) return nullptr;
  fresh->isDefault = pEntry->isDefault;
  fresh->kind = pEntry->kind;
  // The links are copied one way only: the neighbours, and a list's head, tail or current, still
  // point to the old block until the caller changes them.
  fresh->previous = pEntry->previous;
  fresh->next = pEntry->next;
  GlobalFree(pEntry);
  return fresh;
}

EasySetEntry* LoadDefaultEasySetData(HANDLE hPrinter) {
  const std::vector<BYTE> text = zedq::FetchPrinterData(hPrinter, u"DefaultEasySet");
  if (text.empty()) {
    // An empty value can come without an error code; it is then reported as invalid data so that
    // the caller does not see success as the cause.
    const DWORD rc = GetLastError();
    SetLastError(rc == ERROR_SUCCESS ? DWORD(ERROR_INVALID_DATA) : rc);
    return nullptr;
  }
  DocHolder doc;
  doc.p = IniDoc_FromBuffer(text.data(), DWORD(text.size()));
  if (!doc.p) return nullptr;
  EasySetHeader h;
  std::memset(&h, 0, sizeof h);
  // Here the header is built from scratch and written into the text, instead of being read from
  // it.
  std::memcpy(h.signature, EASYSET_SIGNATURE, 4);
  h.versionnum = EASYSET_VERSION;
  CopyField(h.name, EASYSET_NAME_CHARS, GetNewFavouriteName());
  FillEasySetHeaderOrigin(hPrinter, &h);
  std::memcpy(h.restore, CurrentRestoreItems, 8);
  // The edit dialog keeps a protected set's fields, Delete and Export disabled.
  h.protect = 1;
  if (!WriteEasySetHeaderText(doc.p, &h)) return nullptr;
  return MakeEasySetEntryFromDoc(&h, doc.p);
}

BOOL ReadWholeEasySetFileHeader(LPCWSTR pszPath, EasySetHeader* pOut) {
  DocHolder doc;
  doc.p = IniDoc_LoadFile(pszPath);
  if (!doc.p || !IniDoc_IsWhole(doc.p, kEasySetLastSection)) return FALSE;
  EasySetHeader h;
  std::memset(&h, 0, sizeof h);
  if (!ReadEasySetHeaderText(doc.p, nullptr, &h, nullptr)) return FALSE;
  // pOut is written on success only; after a failure it holds what it held before.
  if (pOut) *pOut = h;
  return TRUE;
}

// Does without the IniDoc_IsWhole test, so a file that lacks its last section can still give its
// header.
BOOL ReadEasySetFileHeader(LPCWSTR pszPath, EasySetHeader* pOut) {
  DocHolder doc;
  doc.p = IniDoc_LoadFile(pszPath);
  if (!doc.p) return FALSE;
  EasySetHeader h;
  std::memset(&h, 0, sizeof h);
  if (!ReadEasySetHeaderText(doc.p, nullptr, &h, nullptr)) return FALSE;
  if (pOut) *pOut = h;
  return TRUE;
}
