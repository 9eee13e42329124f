// The sections of a settings text and their dispatchers.
#include "easyset/settingsfile.h"

#include <cstddef>
#include <cstring>

#include "devicelink/devlinkversion.h"
#include "modeldata/capability.h"
#include "settings/devcaps.h"

namespace {

// Accepts null, so a list that was never allocated can be passed as it is.
void FreeGlobalBlock(void* p) {
  if (p) GlobalFree(p);
}

// Stands in for a header's eight restore flags when the whole settings text is transferred and
// nothing is to be held back.
const BYTE kAllRestored[8] = {1, 1, 1, 1, 1, 1, 1, 1};

// One section being transferred: its keys in both directions and the latest failure.
class Section {
 public:
  // One set of calls serves both directions: each method either writes the field to the text or
  // reads it back, as write_ says. That keeps the key names and field places the same for both.
  // The name is kept as a pointer, so the caller's buffer must outlive the object.
  Section(BOOL write, IniDoc* doc, LPCWSTR name) : write_(write), doc_(doc), name_(name) {}

  // Lets a read tell a missing key from a bad one: a missing key leaves the field as it was and is
  // no failure.
  bool Has(LPCWSTR key) const { return IniDoc_HasValue(doc_, name_, key) != FALSE; }

  // An integer field of a kind (OemDevFieldKind) at an unaligned place.
  void Int(LPCWSTR key, void* field, BYTE kind) {
    // The fields lie in packed blocks, so the value moves through a byte pointer and the kind
    // decides its width and sign.
    BYTE* p = static_cast<BYTE*>(field);
    if (write_) {
      Take(IniDoc_SetInt(doc_, name_, key, ReadOemDevFieldValue(p, kind)));
      return;
    }
    if (!Has(key)) return;
    LONG value = 0;
    BOOL ok = IniDoc_GetInt(doc_, name_, key, &value);
    if (ok) WriteOemDevFieldValue(p, kind, value);
    Take(ok);
  }
  // A UTF-16 field of cch characters with its terminator.
  void Str(LPCWSTR key, void* field, DWORD cch) {
    WCHAR text[1024] = {};
    // Takes one character less than the field holds, so the zeroed buffer ends the text even if
    // the field has no terminator. cch must be from 1 to 1024, the size of the buffer.
    std::memcpy(text, field, (cch - 1) * sizeof(WCHAR));
    if (write_) {
      Take(IniDoc_SetString(doc_, name_, key, text));
      return;
    }
    if (!Has(key)) return;
    BOOL ok = IniDoc_GetString(doc_, name_, key, text, cch);
    if (ok) {
      // Forces a terminator in the last place before the whole field is copied back.
      text[cch - 1] = 0;
      std::memcpy(field, text, cch * sizeof(WCHAR));
    }
    Take(ok);
  }
  // An ANSI field of cb bytes with its terminator; a value that does not fit fails and leaves the
  // field as it was.
  void StrA(LPCWSTR key, void* field, DWORD cb) {
    CHAR text[1024] = {};
    if (write_) {
      std::memcpy(text, field, cb - 1);
      Take(IniDoc_SetStringA(doc_, name_, key, text));
      return;
    }
    if (!Has(key)) return;
    BOOL ok = IniDoc_GetStringA(doc_, name_, key, text, cb);
    // The field is touched only after the value was fetched successfully, so a failure keeps the
    // old bytes.
    if (ok) std::memcpy(field, text, cb);
    Take(ok);
  }
  // A count of rows: written as it is; read bounded by the rows the text may announce.
  void Count(LPCWSTR key, DWORD* count, DWORD max) {
    if (write_) {
      Take(IniDoc_SetInt(doc_, name_, key, LONG(*count)));
      return;
    }
    *count = 0;
    if (!Has(key)) return;
    LONG value = 0;
    if (!IniDoc_GetInt(doc_, name_, key, &value)) {
      Take(FALSE);
      return;
    }
    // The unsigned comparison also rejects negative counts: -1 becomes 4294967295. The count has
    // been set to 0 by then, so a refused or missing count makes the callers read no rows.
    if (DWORD(value) > max) {
      SetLastError(ERROR_INVALID_DATA);
      Take(FALSE);
      return;
    }
    *count = DWORD(value);
  }
  // Records a failure that the section found itself. The error is set first because Take picks it
  // up from GetLastError.
  void Fail(DWORD error) {
    SetLastError(error);
    Take(FALSE);
  }
  bool ok() const { return ok_; }
  // On success the last error goes back to what it was on entry, so calls that set it along the
  // way leave no trace. On failure the caller gets the error of the latest failed key.
  BOOL Finish(DWORD entry) const {
    SetLastError(ok_ ? entry : error_);
    return ok_;
  }
  BOOL writing() const { return write_; }

 private:
  // Must run right after the call it judges, since another system call could replace the last
  // error. A failure is never cleared by a later success, and the transfer goes on with the next
  // key.
  void Take(BOOL result) {
    if (result) return;
    ok_ = false;
    error_ = GetLastError();
  }
  BOOL write_;
  IniDoc* doc_;
  LPCWSTR name_;
  bool ok_ = true;
  DWORD error_ = 0;
};

// "Prefix%u.Suffix" keys.
void Key(WCHAR* out, LPCWSTR format, DWORD n) {
  // No length is passed, so the caller's buffer must hold the format with its number filled in.
  // The keys here stay well under the 64 characters that most callers provide.
  wsprintfW(out, format, n);
}

void* ZeroBlock(SIZE_T cb) {
  // GPTR gives fixed, zeroed memory, so the pointer itself can be handed to GlobalFree and fields
  // without a key read as zero. A size of 0 is raised to 1 to get a real block.
  return GlobalAlloc(GPTR, cb ? cb : 1);
}


// Decides which keys a form row has: a path for host overlays, or file name, form name and source
// type otherwise. Without a capability record, the path form is used.
bool IsHostOverlay() {
  return !g_pCmnDevCap || g_pCmnDevCap->Overlay_DlgType != 0;
}

// The keys of one page of a per-page list.
struct PageKey {
  LPCWSTR format;
  WORD offset;
  BYTE kind;  // OemDevFieldKind; OEMDEV_FIELD_WCHAR with its characters
  WORD cch;
};
// The offsets are in bytes and the text sizes in characters: szPageNumber takes 33 * 2 = 66 bytes,
// so nPrintType starts at 66. The four bytes at 564, between nRealTabPos and nIndex, have no key
// and are not transferred.
const PageKey kPageKeys[] = {
    {u"ISPerPage%d.szPageNumber", 0, OEMDEV_FIELD_WCHAR, 33},
    {u"ISPerPage%d.nPrintType", 66, OEMDEV_FIELD_S32, 0},
    {u"ISPerPage%d.nPaperSource", 70, OEMDEV_FIELD_S32, 0},
    {u"ISPerPage%d.nStaple", 74, OEMDEV_FIELD_S16, 0},
    {u"ISPerPage%d.nHolePunch", 76, OEMDEV_FIELD_S16, 0},
    {u"ISPerPage%d.fgStapleEnd", 78, OEMDEV_FIELD_S32, 0},
    {u"ISPerPage%d.fgUseTabPaper", 82, OEMDEV_FIELD_S32, 0},
    {u"ISPerPage%d.TabText.szText", 86, OEMDEV_FIELD_WCHAR, 193},
    {u"ISPerPage%d.TabText.nTabPos", 472, OEMDEV_FIELD_S32, 0},
    {u"ISPerPage%d.TabText.nOrient", 476, OEMDEV_FIELD_S32, 0},
    {u"ISPerPage%d.TabText.nPositionV", 480, OEMDEV_FIELD_S32, 0},
    {u"ISPerPage%d.TabText.nPositionH", 484, OEMDEV_FIELD_S32, 0},
    {u"ISPerPage%d.TabText.szFontName", 488, OEMDEV_FIELD_WCHAR, 32},
    {u"ISPerPage%d.TabText.nStyle", 552, OEMDEV_FIELD_S32, 0},
    {u"ISPerPage%d.TabText.dwSize", 556, OEMDEV_FIELD_S32, 0},
    {u"ISPerPage%d.TabText.nRealTabPos", 560, OEMDEV_FIELD_S32, 0},
    {u"ISPerPage%d.nIndex", 568, OEMDEV_FIELD_S32, 0},
};
// The order matters: the key at index i belongs to the 32-bit value at byte 4 * i of abTabSetting.
const LPCWSTR kTabPaperKeys[9] = {
    u"TabPaper.nPaperSize",  u"TabPaper.sizPaper.cx",  u"TabPaper.sizPaper.cy",
    u"TabPaper.ofsHorzTab",  u"TabPaper.nNumberOfTab", u"TabPaper.nSpaceAbove",
    u"TabPaper.nSpaceBelow", u"TabPaper.nGap",         u"TabPaper.nTextPosition"};

// Transfers one page entry in either direction. n is the number in the key and counts from 1; page
// already points at the matching entry.
void PageKeys(Section& s, BYTE* page, DWORD n) {
  WCHAR key[64];
  for (const PageKey& k : kPageKeys) {
    Key(key, k.format, n);
    if (k.kind == OEMDEV_FIELD_WCHAR)
      s.Str(key, page + k.offset, k.cch);
    else
      s.Int(key, page + k.offset, k.kind);
  }
}

void TabPaperKeys(Section& s, INTERSHEETLIST* list) {
  for (DWORD i = 0; i < 9; ++i) s.Int(kTabPaperKeys[i], list->abTabSetting + 4 * i, OEMDEV_FIELD_S32);
}

// Same idea as PageKey, but the rows may also be ANSI texts, whose size is in bytes, while the
// size of a UTF-16 text is in characters.
struct WmkKey {
  LPCWSTR format;
  WORD offset;
  BYTE kind;  // OEMDEV_FIELD_CHAR / WCHAR with their size, else an integer kind
  WORD size;
};
// The layout is packed, with no padding: szWmkStr starts at 96 and takes 129 * 2 = 258 bytes, so
// szFontName starts at 354. Some 32-bit values, such as crColor at 422, are therefore not aligned.
const WmkKey kWmkKeys[] = {
    {u"WMInfo%u.szKey", 0, OEMDEV_FIELD_CHAR, 32},
    {u"WMInfo%u.szWmkTitle", 32, OEMDEV_FIELD_WCHAR, 32},
    {u"WMInfo%u.szWmkStr", 96, OEMDEV_FIELD_WCHAR, 129},
    {u"WMInfo%u.szFontName", 354, OEMDEV_FIELD_WCHAR, 32},
    {u"WMInfo%u.nStyle", 418, OEMDEV_FIELD_S16, 0},
    {u"WMInfo%u.wSize", 420, OEMDEV_FIELD_U16, 0},
    {u"WMInfo%u.crColor", 422, OEMDEV_FIELD_S32, 0},
    {u"WMInfo%u.nAngle", 426, OEMDEV_FIELD_S16, 0},
    {u"WMInfo%u.ptWmkPos.x", 428, OEMDEV_FIELD_S32, 0},
    {u"WMInfo%u.ptWmkPos.y", 432, OEMDEV_FIELD_S32, 0},
    {u"WMInfo%u.ptStrPOS.x", 436, OEMDEV_FIELD_S32, 0},
    {u"WMInfo%u.ptStrPOS.y", 440, OEMDEV_FIELD_S32, 0},
    {u"WMInfo%u.wFrame", 444, OEMDEV_FIELD_U16, 0},
    {u"WMInfo%u.bBkGrnd", 446, OEMDEV_FIELD_U8, 0},
    {u"WMInfo%u.bFstPg", 447, OEMDEV_FIELD_U8, 0},
    {u"WMInfo%u.bMultiStamp", 448, OEMDEV_FIELD_U8, 0},
};

// Sends a field to the method for its kind. The size matters only for the two text kinds.
void Field(Section& s, LPCWSTR key, BYTE* p, BYTE kind, WORD size) {
  if (kind == OEMDEV_FIELD_WCHAR)
    s.Str(key, p, size);
  else if (kind == OEMDEV_FIELD_CHAR)
    s.StrA(key, p, size);
  else
    s.Int(key, p, kind);
}

}  // namespace

// Writes two digits for each byte, high half first, so 0x3F becomes 3F. The output needs room for
// 2 * cb + 1 characters: 73 bytes need 147.
BOOL BytesToHexText(const BYTE* pBytes, DWORD cb, LPWSTR pszOut, DWORD cchOut) {
  if (!pBytes || !pszOut || cchOut < 2 * SIZE_T(cb) + 1) return FALSE;
  static const char kDigits[] = "0123456789ABCDEF";
  for (DWORD i = 0; i < cb; ++i) {
    pszOut[2 * i] = WCHAR(kDigits[pBytes[i] >> 4]);
    pszOut[2 * i + 1] = WCHAR(kDigits[pBytes[i] & 15]);
  }
  pszOut[2 * cb] = 0;
  return TRUE;
}

// Returns the number of bytes, or 0 for null, empty, odd-length, too long or non-hex text. Both
// letter cases are accepted.
DWORD HexTextToBytes(LPCWSTR pszText, BYTE* pOut, DWORD cbOut) {
  if (!pszText || !pOut) return 0;
  DWORD length = 0;
  while (pszText[length]) ++length;
  if (length % 2 || (length + 1) / 2 > cbOut) return 0;
  auto digit = [](WCHAR c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
  };
  // All digits are checked before the first byte is stored, so a bad character near the end leaves
  // pOut unchanged.
  for (DWORD i = 0; i < length; ++i)
    if (digit(pszText[i]) < 0) return 0;
  for (DWORD i = 0; i < length / 2; ++i)
    pOut[i] = BYTE(digit(pszText[2 * i]) << 4 | digit(pszText[2 * i + 1]));
  return length / 2;
}

BOOL ExcelJobCtrlSection(BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord) {
  DWORD entry = GetLastError();
  Section s(bWrite, pDoc, u"ExcelJobCtrl");
  s.Int(u"ExcelJobCtrl", &pRecord->dwExcelJobCtrl, OEMDEV_FIELD_S32);
  return s.Finish(entry);
}

// Handles one text section per list, numbered from 1 for slots counted from 0. Writing skips empty
// slots; reading gives every slot a new list, even when the text says nothing about it.
BOOL InterSheetSections(BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord, const BYTE*) {
  DWORD entry = GetLastError();
  SectionOutcome all;
  for (DWORD n = 1; n <= SETTINGS_INTERSHEET_LISTS; ++n) {
    WCHAR name[32];
    Key(name, u"InterSheet%d", n);
    Section s(bWrite, pDoc, name);
    INTERSHEETLIST*& slot = pRecord->pInterSheet[n - 1];
    if (bWrite) {
      if (!slot) continue;
      s.Str(u"InterSheetListName", slot->szName, INTERSHEET_NAME_SIZE);
      // A list without entries is written with a count of 0, whatever dwCount says. The limit of 0
      // in the next call has no effect, as Count applies it only when reading.
      DWORD count = slot->pEntries ? slot->dwCount : 0;
      s.Count(u"ISPerPageNum", &count, 0);
      for (DWORD p = 1; p <= count; ++p)
        PageKeys(s, slot->pEntries + SIZE_T(p - 1) * INTERSHEET_ENTRY_SIZE, p);
      TabPaperKeys(s, slot);
      all.Take(s.Finish(entry));
      continue;
    }
    // The old list is released before the new one is read, so a failed read does not bring the
    // earlier contents back.
    FreeInterSheetList(slot);
    slot = static_cast<INTERSHEETLIST*>(ZeroBlock(sizeof(INTERSHEETLIST)));
    if (!slot) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    s.Str(u"InterSheetListName", slot->szName, INTERSHEET_NAME_SIZE);
    DWORD count = 0;
    s.Count(u"ISPerPageNum", &count, SETTINGS_LIST_MAX_ROWS);
    if (count) {
      slot->pEntries = static_cast<BYTE*>(ZeroBlock(SIZE_T(count) * INTERSHEET_ENTRY_SIZE));
      // Running out of memory ends the whole transfer at once. The slot keeps its new list with a
      // count of 0, and the record's owner releases it later.
      if (!slot->pEntries) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
      }
      // The count is set only once the entries exist, so it never promises rows that are not
      // there.
      slot->dwCount = count;
      for (DWORD p = 1; p <= count; ++p)
        PageKeys(s, slot->pEntries + SIZE_T(p - 1) * INTERSHEET_ENTRY_SIZE, p);
    }
    TabPaperKeys(s, slot);
    all.Take(s.Finish(entry));
  }
  return all.Finish(entry);
}

BOOL OverlaySection(BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord, const BYTE*) {
  DWORD entry = GetLastError();
  Section s(bWrite, pDoc, u"Overlay");
  DWORD count = bWrite ? pRecord->nForms : 0;
  s.Count(u"FormListNum", &count, SETTINGS_LIST_MAX_ROWS);
  // A new array is made only when the text announces at least one form; with no count or a count
  // of 0, the record keeps the forms it had. nForms stays 0 until the allocation succeeds.
  if (!bWrite && count) {
    FreeGlobalBlock(pRecord->pForms);
    pRecord->pForms = static_cast<FormTableRow*>(ZeroBlock(SIZE_T(count) * sizeof(FormTableRow)));
    pRecord->nForms = 0;
    if (!pRecord->pForms) {
      s.Fail(ERROR_NOT_ENOUGH_MEMORY);
      return s.Finish(entry);
    }
    pRecord->nForms = count;
  }
  if (!pRecord->pForms) return s.Finish(entry);
  // The keys follow the current device's overlay kind, not the contents of the text.
  const bool host = IsHostOverlay();
  for (DWORD n = 1; n <= count; ++n) {
    FormTableRow* row = &pRecord->pForms[n - 1];
    WCHAR key[64];
    if (host) {
      Key(key, u"Form%u.szPath", n);
      s.Str(key, row->szPath, 520);
    } else {
      Key(key, u"Form%u.szFname", n);
      s.StrA(key, row->szFname, 41);
      Key(key, u"Form%u.szFormName", n);
      s.StrA(key, row->szFormName, 64);
      Key(key, u"Form%u.dwSrcType", n);
      s.Int(key, &row->dwSrcType, OEMDEV_FIELD_S32);
    }
  }
  return s.Finish(entry);
}

// One routine serves both lists: bShared picks the section name as well as the array and count in
// the record, so the two cannot be mixed up.
BOOL WatermarkSection(BOOL bShared, BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord, const BYTE*) {
  DWORD entry = GetLastError();
  Section s(bWrite, pDoc, bShared ? u"Watermark_Public" : u"Watermark_Private");
  WMKINFO** array = bShared ? &pRecord->pSharedWmk : &pRecord->pPersonalWmk;
  DWORD* stored = bShared ? &pRecord->nSharedWmk : &pRecord->nPersonalWmk;
  DWORD count = bWrite ? (*array ? *stored : 0) : 0;
  s.Count(u"WMInfoCnt", &count, SETTINGS_LIST_MAX_ROWS);
  WMKINFO* rows = *array;
  if (!bWrite) {
    // New rows are read into a separate array while the record still owns the old one. If the
    // allocation fails, the function returns here with the old list intact.
    rows = count ? static_cast<WMKINFO*>(ZeroBlock(SIZE_T(count) * sizeof(WMKINFO))) : nullptr;
    if (count && !rows) {
      s.Fail(ERROR_NOT_ENOUGH_MEMORY);
      return s.Finish(entry);
    }
  }
  for (DWORD n = 1; n <= count; ++n) {
    BYTE* p = reinterpret_cast<BYTE*>(&rows[n - 1]);
    for (const WmkKey& k : kWmkKeys) {
      WCHAR key[64];
      Key(key, k.format, n);
      Field(s, key, p + k.offset, k.kind, k.size);
    }
  }
  // The old rows are released only now, after the new ones are filled. A count of 0 ends up as a
  // null array, so reading a text without watermarks empties the list.
  if (!bWrite) {
    FreeGlobalBlock(*array);
    *array = rows;
    *stored = count;
  }
  return s.Finish(entry);
}

// Works like WatermarkSection: read into new rows, then swap. A record holds a 32-byte ANSI key, a
// 32-bit flag at 32 and a name of 32 characters at 36.
BOOL WatermarkOrderSection(BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord, const BYTE*) {
  DWORD entry = GetLastError();
  Section s(bWrite, pDoc, u"Watermark_Order");
  DWORD count = bWrite ? (pRecord->pWmkOrder ? pRecord->nWmkOrder : 0) : 0;
  s.Count(u"WMOrderCnt", &count, SETTINGS_LIST_MAX_ROWS);
  WmkOrderRecord* rows = pRecord->pWmkOrder;
  if (!bWrite) {
    rows = count ? static_cast<WmkOrderRecord*>(ZeroBlock(SIZE_T(count) * sizeof(WmkOrderRecord))) : nullptr;
    if (count && !rows) {
      s.Fail(ERROR_NOT_ENOUGH_MEMORY);
      return s.Finish(entry);
    }
  }
  for (DWORD n = 1; n <= count; ++n) {
    BYTE* p = reinterpret_cast<BYTE*>(&rows[n - 1]);
    WCHAR key[64];
    Key(key, u"WMOrder%u.szKey", n);
    s.StrA(key, p, 32);
    Key(key, u"WMOrder%u.bPublic", n);
    s.Int(key, p + 32, OEMDEV_FIELD_S32);
    Key(key, u"WMOrder%u.szName", n);
    s.Str(key, p + 36, 32);
  }
  if (!bWrite) {
    FreeGlobalBlock(pRecord->pWmkOrder);
    pRecord->pWmkOrder = rows;
    pRecord->nWmkOrder = count;
  }
  return s.Finish(entry);
}

BOOL DeviceOptionSection(BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord) {
  DWORD entry = GetLastError();
  Section s(bWrite, pDoc, u"DeviceOption");
  BYTE* block = reinterpret_cast<BYTE*>(&pRecord->devOption);
  // Kept because the number is written to the text as it stands, while the loop below works with a
  // limited copy.
  LONG stored = pRecord->devOption.nOptionCount;
  s.Int(u"OptionCount", block + offsetof(DEVOPTION, nOptionCount), OEMDEV_FIELD_S32);
  // The block holds 64 values: a larger count is kept at 64 and the keys above it are not read.
  LONG count = pRecord->devOption.nOptionCount;
  // The comparison is unsigned, so a negative count takes this branch as well and the loop cannot
  // leave the array.
  if (DWORD(count) > DEVOPTION_MAX_OPTIONS) {
    count = DEVOPTION_MAX_OPTIONS;
    if (!bWrite) pRecord->devOption.nOptionCount = count;
  }
  if (bWrite) pRecord->devOption.nOptionCount = stored;
  for (LONG n = 1; n <= count; ++n) {
    WCHAR key[32];
    Key(key, u"Option%u", DWORD(n));
    // Option1 is the first value, at distance 0 from the start of the array; Option64 is the last,
    // at 4 * 63 = 252.
    s.Int(key, block + offsetof(DEVOPTION, anOptionValue) + 4 * (n - 1), OEMDEV_FIELD_S32);
  }
  return s.Finish(entry);
}

BOOL SourceTraySection(BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord) {
  DWORD entry = GetLastError();
  Section s(bWrite, pDoc, u"SourceTraySetting");
  // Offsets within one tray's 48 bytes; the last key is a single byte while the others are 16-bit
  // values.
  static const struct {
    LPCWSTR format;
    WORD offset;
    BYTE kind;
  } kTrayKeys[] = {
      {u"PaperSize%d", 36, OEMDEV_FIELD_S16},  {u"PaperDir%d", 38, OEMDEV_FIELD_S16},
      {u"PaperType%d", 40, OEMDEV_FIELD_S16},  {u"PaperWeight%d", 42, OEMDEV_FIELD_S16},
      {u"PaperColor%d", 44, OEMDEV_FIELD_S16}, {u"PaperPrePunched%d", 46, OEMDEV_FIELD_U8},
  };
  BYTE* block = reinterpret_cast<BYTE*>(&pRecord->devOption);
  for (DWORD n = 1; n <= 10; ++n)
    for (const auto& k : kTrayKeys) {
      WCHAR key[32];
      Key(key, k.format, n);
      // Tray records follow each other every 48 bytes, so PaperSize2 is at 48 * 1 + 36 = 84 from
      // the start of the option block.
      s.Int(key, block + 48 * (n - 1) + k.offset, k.kind);
    }
  return s.Finish(entry);
}

BOOL AcquisitionSection(BOOL bWrite, IniDoc* pDoc, HANDLE hPrinter, SettingFileHeader* pRecord) {
  DWORD entry = GetLastError();
  // The spelling is part of the text format: under any other name, a read would not find the keys
  // of texts written with this one.
  const LPCWSTR name = u"AcquistionSetting";
  Section s(bWrite, pDoc, name);
  BYTE* block = reinterpret_cast<BYTE*>(&pRecord->devOption);
  s.Int(u"AutoAcquisition", block + offsetof(DEVOPTION, nAutoAcquisition), OEMDEV_FIELD_S16);
  s.Int(u"CustomAcquisition", block + offsetof(DEVOPTION, bCustomAcquisition), OEMDEV_FIELD_U8);
  s.Str(u"IPAddress", block + offsetof(DEVOPTION, szIPAddress), 64);
  BYTE pass[DEVLINK_DRV_USER_PASS_SIZE] = {};
  if (bWrite) {
    // The enciphered bytes are copied as they are stored, never deciphered.
    if (!ReadDevLinkDrvUserPass(hPrinter, pass)) std::memset(pass, 0, sizeof pass);
    // The length is stored as two bytes, low byte first. It is used only from 0 to 73, since 73
    // bytes make 146 digits and the buffer holds 147 characters.
    SHORT length =
        SHORT(pass[DEVLINK_DRV_USER_PASS_LENGTH_OFFSET] | pass[DEVLINK_DRV_USER_PASS_LENGTH_OFFSET + 1] << 8);
    WCHAR hex[147];
    if (length >= 0 && length <= 73 && BytesToHexText(pass, DWORD(length), hex, 147))
      s.Str(u"DevLinkDrvUserPass", hex, 147);
  } else if (s.Has(u"DevLinkDrvUserPass")) {
    WCHAR hex[147] = {};
    // Read directly, not through Str, because the text has to be turned back into bytes before it
    // reaches the record.
    if (IniDoc_GetString(pDoc, name, u"DevLinkDrvUserPass", hex, 147)) {
      DWORD n = HexTextToBytes(hex, pass, 73);
      if (n) {
        // At most 73 bytes come back, so the low byte holds the whole length and the high byte is
        // zero.
        pass[DEVLINK_DRV_USER_PASS_LENGTH_OFFSET] = BYTE(n);
        pass[DEVLINK_DRV_USER_PASS_LENGTH_OFFSET + 1] = 0;
      } else {
        std::memset(pass, 0, sizeof pass);
      }
      static_assert(sizeof pRecord->abDrvUserPass == DEVLINK_DRV_USER_PASS_SIZE);
      // The bytes are only kept in the record here; nothing reaches the printer until
      // StoreTransferDrvUserPass is called.
      std::memcpy(pRecord->abDrvUserPass, pass, sizeof pass);
      pRecord->bHasDrvUserPass = TRUE;
    } else {
      s.Fail(GetLastError());
    }
  }
  return s.Finish(entry);
}

// Does nothing unless the text that was read held the key, so a transfer without it leaves the
// printer's stored value alone.
void StoreTransferDrvUserPass(HANDLE hPrinter, const SettingFileHeader* pRecord) {
  if (pRecord && pRecord->bHasDrvUserPass) WriteDevLinkDrvUserPass(hPrinter, pRecord->abDrvUserPass);
}

BOOL InitialSettingSection(BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord) {
  DWORD entry = GetLastError();
  Section s(bWrite, pDoc, u"InitialSetting");
  // The five values lie next to each other as 16-bit fields from byte 952 of the option block, so
  // any change to DEVOPTION must keep these offsets valid.
  BYTE* block = reinterpret_cast<BYTE*>(&pRecord->devOption);
  s.Int(u"EMFSpool", block + 952, OEMDEV_FIELD_S16);
  s.Int(u"DisplayConstMsg", block + 954, OEMDEV_FIELD_S16);
  s.Int(u"UseServerForm", block + 956, OEMDEV_FIELD_S16);
  s.Int(u"FirstSheetAll", block + 958, OEMDEV_FIELD_S16);
  s.Int(u"HardSecurityMode", block + 960, OEMDEV_FIELD_S16);
  return s.Finish(entry);
}

BOOL TrailMarkSection(BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord) {
  DWORD entry = GetLastError();
  Section s(bWrite, pDoc, u"TrailMark");
  s.Int(u"TrailMark", reinterpret_cast<BYTE*>(&pRecord->devOption) + 558, OEMDEV_FIELD_U8);
  return s.Finish(entry);
}

BOOL CustomPaperSection(BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord) {
  DWORD entry = GetLastError();
  Section s(bWrite, pDoc, u"CustomPaper");
  BYTE* block = reinterpret_cast<BYTE*>(&pRecord->customPaper);
  // As in DeviceOptionSection, the count goes into the text unchanged while the loop uses a
  // limited one.
  SHORT stored = pRecord->customPaper.nCount;
  s.Int(u"PaperCount", block, OEMDEV_FIELD_S16);
  // The block holds ten papers: a larger count is kept at ten and the keys above are not read.
  SHORT count = pRecord->customPaper.nCount;
  // A negative count is treated as 0 and one above ten as ten. On a read the corrected number is
  // also stored in the block.
  if (count > CUSTOM_PAPER_COUNT || count < 0) {
    count = count < 0 ? 0 : CUSTOM_PAPER_COUNT;
    if (!bWrite) pRecord->customPaper.nCount = count;
  }
  if (bWrite) pRecord->customPaper.nCount = stored;
  static const struct {
    LPCWSTR format;
    WORD offset;
    BYTE kind;
  } kPaperKeys[] = {
      {u"width%d", 72, OEMDEV_FIELD_S32},       {u"length%d", 76, OEMDEV_FIELD_S32},
      {u"image%d.left", 80, OEMDEV_FIELD_S32},  {u"image%d.top", 84, OEMDEV_FIELD_S32},
      {u"image%d.right", 88, OEMDEV_FIELD_S32}, {u"image%d.bottom", 92, OEMDEV_FIELD_S32},
      {u"paper%d", 96, OEMDEV_FIELD_S16},       {u"unit%d", 98, OEMDEV_FIELD_S16},
  };
  for (LONG n = 1; n <= count; ++n) {
    // The 16-bit count comes first, then papers of 100 bytes each. Paper 3 starts at 2 + 200 =
    // 202, so its width, 72 bytes in after a name of 36 characters, is at 274.
    BYTE* paper = block + 2 + 100 * (n - 1);
    WCHAR key[32];
    Key(key, u"name%d", DWORD(n));
    s.Str(key, paper, 36);
    for (const auto& k : kPaperKeys) {
      Key(key, k.format, DWORD(n));
      s.Int(key, paper + k.offset, k.kind);
    }
  }
  return s.Finish(entry);
}

// Transfers the whole record and goes on after a failed section, so a read that returns FALSE may
// still have changed much of the record. The document, the record and its pOemDev are required.
BOOL AllSettingSections(BOOL bWrite, IniDoc* pDoc, HANDLE hPrinter, SettingFileHeader* pRecord) {
  DWORD entry = GetLastError();
  if (!pDoc || !pRecord || !pRecord->pOemDev) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SectionOutcome d;
  d.Take(TransferDriverInfoSection(bWrite, pDoc, nullptr, &pRecord->header, nullptr));
  d.Take(TransferOemDevSection(bWrite, pDoc, OEMDEV_SECTION_WHOLE, pRecord->pOemDev, kAllRestored, nullptr));
  // Reset after every read, so the value in the text never takes effect through this path.
  if (!bWrite) pRecord->pOemDev->bPPTRmvWhiteBkg = 0;
  d.Take(ExcelJobCtrlSection(bWrite, pDoc, pRecord));
  d.Take(InterSheetSections(bWrite, pDoc, pRecord, kAllRestored));
  d.Take(OverlaySection(bWrite, pDoc, pRecord, kAllRestored));
  d.Take(WatermarkSection(FALSE, bWrite, pDoc, pRecord, kAllRestored));
  d.Take(WatermarkSection(TRUE, bWrite, pDoc, pRecord, kAllRestored));
  d.Take(WatermarkOrderSection(bWrite, pDoc, pRecord, kAllRestored));
  d.Take(DeviceOptionSection(bWrite, pDoc, pRecord));
  d.Take(SourceTraySection(bWrite, pDoc, pRecord));
  d.Take(AcquisitionSection(bWrite, pDoc, hPrinter, pRecord));
  d.Take(InitialSettingSection(bWrite, pDoc, pRecord));
  d.Take(TrailMarkSection(bWrite, pDoc, pRecord));
  d.Take(CustomPaperSection(bWrite, pDoc, pRecord));
  return d.Finish(entry);
}

// Transfers the smaller set of sections. Writing puts all of them out; reading takes a list only
// if its restore flag is set, and otherwise leaves that list in the record untouched.
BOOL EasySetSections(BOOL bWrite, IniDoc* pDoc, HANDLE, SettingFileHeader* pRecord) {
  DWORD entry = GetLastError();
  if (!pDoc || !pRecord || !pRecord->pOemDev) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BYTE restore[8];
  // The flags are copied first because the next transfer gets the header itself and may overwrite
  // them. The choices below thus follow what the caller asked for.
  std::memcpy(restore, pRecord->header.restore, 8);
  SectionOutcome d;
  d.Take(TransferDriverInfoSection(bWrite, pDoc, nullptr, &pRecord->header, nullptr));
  d.Take(TransferOemDevSection(bWrite, pDoc, OEMDEV_SECTION_EASYSET, pRecord->pOemDev, restore, nullptr));
  if (bWrite || restore[EASYSET_RESTORE_PER_PAGE]) d.Take(InterSheetSections(bWrite, pDoc, pRecord, restore));
  if (bWrite || restore[EASYSET_RESTORE_OVERLAY]) d.Take(OverlaySection(bWrite, pDoc, pRecord, restore));
  if (bWrite || restore[EASYSET_RESTORE_WATERMARK])
    d.Take(WatermarkSection(FALSE, bWrite, pDoc, pRecord, restore));
  // Shared watermarks need two flags on a read: the general watermark flag and the one that
  // includes shared ones.
  if (bWrite || (restore[EASYSET_RESTORE_WATERMARK] && restore[EASYSET_RESTORE_SHARED_TOO]))
    d.Take(WatermarkSection(TRUE, bWrite, pDoc, pRecord, restore));
  if (bWrite || restore[EASYSET_RESTORE_WATERMARK])
    d.Take(WatermarkOrderSection(bWrite, pDoc, pRecord, restore));
  return d.Finish(entry);
}

BOOL WriteEasySetSections(IniDoc* pDoc, HANDLE hPrinter, SettingFileHeader* pRecord) {
  return EasySetSections(SETTINGS_WRITE, pDoc, hPrinter, pRecord);
}

// Releases the lists but neither the record nor pOemDev, and does not clear the pointers. The
// record must not be read or released through this function again unless they are reset.
void FreeTransferLists(SettingFileHeader* pRecord) {
  if (!pRecord) return;
  for (INTERSHEETLIST* list : pRecord->pInterSheet) FreeInterSheetList(list);
  FreeGlobalBlock(pRecord->pForms);
  FreeGlobalBlock(pRecord->pSharedWmk);
  FreeGlobalBlock(pRecord->pPersonalWmk);
  FreeGlobalBlock(pRecord->pWmkOrder);
  FreeGlobalBlock(pRecord->pRgbSourceProfiles);
  FreeGlobalBlock(pRecord->pSimulationProfiles);
  FreeGlobalBlock(pRecord->pDestinationProfiles);
}

// Releases a record from ReadEasySetTransfer together with its lists. pOemDev is not released, as
// it belongs to whoever supplied it.
void FreeSettingFileHeader(SettingFileHeader* pRecord) {
  if (!pRecord) return;
  FreeTransferLists(pRecord);
  GlobalFree(pRecord);
}

// Returns a new record that the caller must release with FreeSettingFileHeader, or null with the
// last error set. The settings go straight into the caller's pOemDev, which can be changed even
// when the result is null.
SettingFileHeader* ReadEasySetTransfer(HANDLE hPrinter, const EasySetHeader* pHeader, OEMDEV* pOemDev) {
  if (!pHeader || !pOemDev) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* record = static_cast<SettingFileHeader*>(ZeroBlock(sizeof(SettingFileHeader)));
  if (!record) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The header is copied because the transfer writes into it, while the caller's header is const.
  std::memcpy(&record->header, pHeader, sizeof(EasySetHeader));
  record->pOemDev = pOemDev;
  const BYTE* text = nullptr;
  // The pointer to the text lies directly behind the header in memory, so the caller must supply
  // that much more than an EasySetHeader. It is copied as bytes because the place may not be
  // aligned for a pointer.
  std::memcpy(&text, reinterpret_cast<const BYTE*>(pHeader) + sizeof(EasySetHeader), sizeof text);
  DWORD length = record->header.textLength;
  IniDoc* doc = text ? IniDoc_FromBuffer(text, length) : nullptr;
  if (!doc) {
    // Saved before the record is released, since GlobalFree may change the last error.
    DWORD error = text ? GetLastError() : DWORD(ERROR_INVALID_PARAMETER);
    FreeSettingFileHeader(record);
    SetLastError(error);
    return nullptr;
  }
  BOOL ok = EasySetSections(SETTINGS_READ, doc, hPrinter, record);
  // Taken at once, because the printer name query, the mono adjustment and the releases below may
  // all change it.
  DWORD error = GetLastError();
  WCHAR printer[260] = {};
  GetPrinterNameOf(hPrinter, printer, 260);
  // Runs after the read so that it has the last word over colour settings from the text, and runs
  // even if a section failed.
  ForceMonoSettings(pOemDev, hPrinter, printer);
  IniDoc_Free(doc);
  if (!ok) {
    FreeSettingFileHeader(record);
    SetLastError(error);
    return nullptr;
  }
  return record;
}

BOOL ReadEasySetHeaderText(IniDoc* pDoc, const EasySetPresetRow* pPreset, EasySetHeader* pHeader,
                           LONG* pFallback) {
  if (!pDoc || !pHeader) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The signature is set here and not taken from the text, so it is in place even when the
  // transfer fails.
  std::memcpy(pHeader->signature, EASYSET_SIGNATURE, 4);
  return TransferDriverInfoSection(SETTINGS_READ, pDoc, pPreset, pHeader, pFallback);
}

BOOL WriteEasySetHeaderText(IniDoc* pDoc, EasySetHeader* pHeader) {
  if (!pDoc || !pHeader) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TransferDriverInfoSection(SETTINGS_WRITE, pDoc, nullptr, pHeader, nullptr);
}

// Reads only the printer settings, without the lists. pRestore must point to the eight flags that
// say which groups to take; the fix list is handed on as given.
BOOL ReadEasySetOemDev(IniDoc* pDoc, OEMDEV* pOemDev, const BYTE* pRestore, const FixSettingList* pFixList) {
  if (!pDoc || !pOemDev || !pRestore) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TransferOemDevSection(SETTINGS_READ, pDoc, OEMDEV_SECTION_EASYSET, pOemDev, pRestore, pFixList);
}

// The counterpart of ReadEasySetOemDev, using the same set of keys. No restore choice is asked of
// the caller here: eight zero flags are passed.
BOOL WriteEasySetOemDev(IniDoc* pDoc, OEMDEV* pOemDev) {
  if (!pDoc || !pOemDev) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  static const BYTE kNone[8] = {};
  return TransferOemDevSection(SETTINGS_WRITE, pDoc, OEMDEV_SECTION_EASYSET, pOemDev, kNone, nullptr);
}
