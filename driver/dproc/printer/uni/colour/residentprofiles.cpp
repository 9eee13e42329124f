// The colour profiles resident in the printer: per-user lists and the device's report.
#include "colour/residentprofiles.h"

#include <cstring>
#include <initializer_list>

#include <zedq/textfit.h>

#include "devicelib.h"
#include "devicelink/deviceprofilefetch.h"
#include "devicelink/dlnkcom.h"
#include "devicelink/printeraddress.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "modeldata/versions.h"
#include "settings/userkey.h"
#include "settings/userstore.h"
#include "sheetcontext/sheetaccess.h"

namespace {

struct ListNames {
  LPCWSTR tail;   // the subkey under the printer's user key
  LPCWSTR count;  // REG_DWORD
  LPCWSTR entry;  // REG_BINARY, numbered from 0
};
// Rows are picked by nKind, so their order has to match the values of
// RESIDENT_PROFILES_RGB_SOURCE, RESIDENT_PROFILES_SIMULATION and RESIDENT_PROFILES_DESTINATION.
const ListNames kLists[3] = {
    {u"\\Printer Resident\\RGB Source Profiles", u"RGBScNum", u"RGBSc%d"},
    {u"\\Printer Resident\\Simulation Profiles", u"ICCSmNum", u"ICCSm%d"},
    {u"\\Printer Resident\\Destination Profiles", u"DESTiNum", u"DESTi%d"},
};

// Does not check nKind itself; both callers limit it to 0..2 before it indexes kLists. A null
// printer or a failed name lookup gives false, and pszPath is then left as it was.
bool ListKeyPath(HANDLE hPrinter, int nKind, LPWSTR pszPath, DWORD cch) {
  WCHAR printer[MAX_PATH], driver[MAX_PATH], vendor[64];
  if (!hPrinter || !GetPrinterAndDriverName(hPrinter, printer, driver, MAX_PATH)) return false;
  GetCompanyName(vendor, 64);
  // Only leading backslashes are skipped: \\srv\prn goes on as srv\prn, with the inner backslash
  // kept.
  const WCHAR* name = printer;
  while (*name == u'\\') ++name;
  return BuildPrinterUserKeyPath(vendor, name, driver, pszPath, cch, kLists[nKind].tail) != FALSE;
}

// Rows of the model's Prof_Location list, up to its first empty keyword.
const OptionLongTextEntry* LocationRows() {
  // Without capabilities this is null, and the loops over the rows then end before their first
  // step.
  return g_pCmnDevCap ? static_cast<const OptionLongTextEntry*>(g_pCmnDevCap->pProfLocation) : nullptr;
}

// What fits of a field of cbIn bytes (ended by its zero or by its size) into cbOut bytes.
void CopyAnsiCut(CHAR* pOut, const CHAR* pIn, DWORD cbIn, DWORD cbOut) {
  // The length is bounded by cbIn because a field that fills its whole span has no terminating
  // zero.
  DWORD length = 0;
  while (length < cbIn && pIn[length]) ++length;
  zedq::CopyFitted(pOut, static_cast<int>(cbOut), pIn, static_cast<int>(length));
}

SheetWorkArea* WorkArea(LPPROPSHEETPAGEW pPage) {
  return pPage ? GetSheetWorkArea(pPage) : nullptr;
}

// Replaces the sheet's device list of one kind with converted copies of the entries, so the caller
// may free pEntries afterwards. Zero entries, a null array or a failed allocation leave the list
// null with count 0.
void FillDeviceList(int nKind, const DeviceProfileEntry* pEntries, DWORD dwCount, LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* w = WorkArea(pPage);
  if (!w) return;
  if (w->apDeviceProfiles[nKind]) LocalFree(w->apDeviceProfiles[nKind]);
  // Cleared before the early returns below, so that none of them leaves a pointer to freed memory
  // or a stale count.
  w->apDeviceProfiles[nKind] = nullptr;
  w->anDeviceProfileCount[nKind] = 0;
  if (!pEntries || !dwCount) return;
  auto* list =
      static_cast<ResidentProfileEntry*>(LocalAlloc(LPTR, SIZE_T(dwCount) * sizeof(ResidentProfileEntry)));
  if (!list) return;
  LONG kept = 0;
  for (DWORD i = 0; i < dwCount; ++i) {
    DeviceProfileEntry e;
    // Works on a local copy, so the terminators can be forced without writing to the caller's
    // record.
    std::memcpy(&e, &pEntries[i], sizeof e);
    e.szName[sizeof e.szName - 1] = 0;
    e.szFileName[sizeof e.szFileName - 1] = 0;
    e.szLocation[sizeof e.szLocation - 1] = 0;
    LONG value = 0;
    // An entry whose location the model's list does not know is dropped. As kept advances only
    // after this test, the rows stay contiguous: of 5 entries with 2 unknown, the list has rows 0
    // to 2 and a count of 3, in a block sized for 5.
    if (!FindProfileLocationValue(e.szLocation, &value)) continue;
    ResidentProfileEntry& r = list[kept++];
    WCHAR wide[128];
    // A name that cannot be converted becomes empty; the row itself is kept.
    if (MultiByteToWideChar(CP_ACP, 0, e.szName, -1, wide, 128) <= 0) wide[0] = 0;
    // Stays inside the buffer only while RESIDENT_PROFILE_NAME_CHARS is at most 128, the size of
    // wide.
    wide[RESIDENT_PROFILE_NAME_CHARS - 1] = 0;
    lstrcpynW(r.szProfileName, wide, RESIDENT_PROFILE_NAME_CHARS);
    if (MultiByteToWideChar(CP_ACP, 0, e.szFileName, -1, wide, 128) <= 0) wide[0] = 0;
    wide[RESIDENT_PROFILE_NAME_CHARS - 1] = 0;
    lstrcpynW(r.szDownloadName, wide, RESIDENT_PROFILE_NAME_CHARS);
    r.dwSrcType = value;
    r.dwProfileClass = e.dwClass;
  }
  w->apDeviceProfiles[nKind] = list;
  w->anDeviceProfileCount[nKind] = kept;
}

}  // namespace

// Hands out a zeroed block of RESIDENT_PROFILE_READ_MAX rows whenever the allocation succeeds,
// even if nothing is stored. *pCount is written only when a stored count was read, so the caller
// must set it beforehand. The block comes from LocalAlloc and is the caller's to free.
void ReadResidentProfiles(int nKind, HANDLE hPrinter, ResidentProfileEntry** ppList, LONG* pCount) {
  if (!ppList || nKind < 0 || nKind > 2) return;
  *ppList = nullptr;
  auto* list = static_cast<ResidentProfileEntry*>(
      LocalAlloc(LPTR, RESIDENT_PROFILE_READ_MAX * sizeof(ResidentProfileEntry)));
  if (!list) return;
  *ppList = list;
  WCHAR path[MAX_PATH * 4];
  HKEY key = nullptr;
  if (!ListKeyPath(hPrinter, nKind, path, MAX_PATH * 4) ||
      RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return;
  DWORD count = 0, type = 0, cb = sizeof count;
  if (RegQueryValueExW(key, kLists[nKind].count, nullptr, &type, reinterpret_cast<BYTE*>(&count), &cb) ==
          ERROR_SUCCESS &&
      cb == sizeof count) {
    // The block has room for no more rows than this, whatever the registry states.
    if (count > RESIDENT_PROFILE_READ_MAX) count = RESIDENT_PROFILE_READ_MAX;
    if (pCount) *pCount = LONG(count);
    for (DWORD i = 0; i < count; ++i) {
      WCHAR name[32];
      wsprintfW(name, kLists[nKind].entry, int(i));
      cb = sizeof(ResidentProfileEntry);
      // A value larger than a row fails with ERROR_MORE_DATA. The row is then cleared but still
      // counted, so later rows keep their numbers.
      if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&list[i]), &cb) !=
          ERROR_SUCCESS)
        std::memset(&list[i], 0, sizeof list[i]);
      // The stored bytes may lack terminators, so both names are closed here.
      list[i].szProfileName[RESIDENT_PROFILE_NAME_CHARS - 1] = 0;
      list[i].szDownloadName[RESIDENT_PROFILE_NAME_CHARS - 1] = 0;
    }
  }
  RegCloseKey(key);
}

// Stores the count first, then the rows numbered from 0. A count of 0 with a null list is accepted
// and records an empty list. When a list shrinks from 5 rows to 3, values 3 and 4 stay in the key,
// but ReadResidentProfiles goes by the count and does not reach them.
void WriteResidentProfiles(int nKind, HANDLE hPrinter, const ResidentProfileEntry* pList, LONG nCount) {
  if (nKind < 0 || nKind > 2 || nCount < 0 || (nCount && !pList)) return;
  WCHAR path[MAX_PATH * 4];
  HKEY key = nullptr;
  // Creates the key if it is missing, whereas reading only opens an existing one.
  if (!ListKeyPath(hPrinter, nKind, path, MAX_PATH * 4) ||
      RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  const DWORD count = DWORD(nCount);
  if (RegSetValueExW(key, kLists[nKind].count, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4) ==
      ERROR_SUCCESS) {
    for (LONG i = 0; i < nCount; ++i) {
      WCHAR name[32];
      wsprintfW(name, kLists[nKind].entry, int(i));
      if (RegSetValueExW(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&pList[i]),
                         sizeof(ResidentProfileEntry)) != ERROR_SUCCESS)
        break;
    }
  }
  RegCloseKey(key);
}

void ReadRGBSourceProfiles(HANDLE h, ResidentProfileEntry** pp, LONG* pn) {
  ReadResidentProfiles(RESIDENT_PROFILES_RGB_SOURCE, h, pp, pn);
}
void ReadSimulationProfiles(HANDLE h, ResidentProfileEntry** pp, LONG* pn) {
  ReadResidentProfiles(RESIDENT_PROFILES_SIMULATION, h, pp, pn);
}
void ReadDestinationProfiles(HANDLE h, ResidentProfileEntry** pp, LONG* pn) {
  ReadResidentProfiles(RESIDENT_PROFILES_DESTINATION, h, pp, pn);
}
void WriteRGBSourceProfiles(HANDLE h, const ResidentProfileEntry* p, LONG n) {
  WriteResidentProfiles(RESIDENT_PROFILES_RGB_SOURCE, h, p, n);
}
void WriteSimulationProfiles(HANDLE h, const ResidentProfileEntry* p, LONG n) {
  WriteResidentProfiles(RESIDENT_PROFILES_SIMULATION, h, p, n);
}
void WriteDestinationProfiles(HANDLE h, const ResidentProfileEntry* p, LONG n) {
  WriteResidentProfiles(RESIDENT_PROFILES_DESTINATION, h, p, n);
}

// The first matching row wins, and the comparison is case-sensitive. pValue may be null to ask
// only whether the keyword exists. An empty keyword is refused, which is how FillDeviceList loses
// entries that have no location.
BOOL FindProfileLocationValue(LPCSTR pszKeyword, LONG* pValue) {
  if (!pszKeyword || !pszKeyword[0]) return FALSE;
  for (const OptionLongTextEntry* row = LocationRows(); row && row->head.szKeyword[0]; ++row) {
    // One byte longer than the field and zeroed, because a keyword of full length has no
    // terminator in the row.
    CHAR keyword[OPTION_KEYWORD_SIZE + 1] = {};
    std::memcpy(keyword, row->head.szKeyword, OPTION_KEYWORD_SIZE);
    if (lstrcmpA(keyword, pszKeyword) != 0) continue;
    if (pValue) *pValue = row->head.nValue;
    return TRUE;
  }
  return FALSE;
}

BOOL GetProfileLocationText(LONG nValue, LPWSTR pszOut, DWORD cbOut) {
  // cbOut is in bytes: 64 bytes make 32 characters, so at most 31 of text and the zero. On FALSE a
  // usable buffer holds an empty string.
  const DWORD cch = cbOut / sizeof(WCHAR);
  if (pszOut && cch) pszOut[0] = 0;
  for (const OptionLongTextEntry* row = LocationRows(); row && row->head.szKeyword[0]; ++row) {
    if (row->head.nValue != nValue) continue;
    if (pszOut && cch) {
      WCHAR name[OPTION_NAME_SIZE + 1] = {};
      std::memcpy(name, row->head.szName, sizeof row->head.szName);
      lstrcpynW(pszOut, name, int(cch));
    }
    return TRUE;
  }
  return FALSE;
}

// Runs over the rows twice: the first pass sorts and counts them so that one block can be sized,
// the second fills it. An answer with no usable rows still gives a record, with zero counts; if
// the allocation fails, *ppInfo is not touched.
void ConvertDevLinkProfileList(const BYTE* pList, ProfileInfo** ppInfo) {
  if (!pList || !ppInfo) return;
  SHORT stated;
  std::memcpy(&stated, pList, 2);
  // A negative or too large count means that the full table is scanned, and rows that are not "On"
  // fall out below. pList must therefore hold all DEVLINK_PROFILE_ROWS rows, whatever count it
  // states.
  const LONG n = stated < 0 || stated > DEVLINK_PROFILE_ROWS - 1 ? DEVLINK_PROFILE_ROWS : stated;
  enum Goes { kDropped, kRgb, kPrinter };
  Goes goes[DEVLINK_PROFILE_ROWS] = {};
  DWORD rgb = 0, printer = 0;
  // A text field of a row, terminated within its span.
  auto field = [&](LONG k, DWORD offset, DWORD span, CHAR* out) {
    // Rows of 268 bytes start after a 4-byte head. For row 2 that is 4 + 536 = 540, so its class
    // field, at offset 196, starts at byte 736. The output needs span + 1 bytes.
    CopyAnsiCut(out, reinterpret_cast<const CHAR*>(pList + 4 + 268 * k + offset), span, span + 1);
  };
  for (LONG k = 0; k < n; ++k) {
    CHAR state[33], cls[33], space[41];
    field(k, 4, 32, state);
    field(k, 196, 32, cls);
    field(k, 228, 40, space);
    if (std::strcmp(state, "On") != 0) continue;
    // Class and colour space must both fit: "Mntr" with "RGB" is taken, while "Prtr" with "RGB"
    // matches neither branch and stays kDropped.
    if ((!std::strcmp(cls, "Scnr") || !std::strcmp(cls, "Mntr")) && !std::strcmp(space, "RGB")) {
      goes[k] = kRgb;
      ++rgb;
    } else if (!std::strcmp(cls, "Prtr") && !std::strcmp(space, "CMYK")) {
      goes[k] = kPrinter;
      ++printer;
    }
  }
  // The printer rows count twice because they are stored for simulation and again for destination.
  // With 2 RGB and 3 printer rows there are 8 entries: RGB from 0, simulation from 2, destination
  // from 5. The arrays lie in the same block as the record, so a single LocalFree releases
  // everything.
  const SIZE_T cb = sizeof(ProfileInfo) + sizeof(DeviceProfileEntry) * (rgb + 2 * SIZE_T(printer));
  auto* info = static_cast<ProfileInfo*>(LocalAlloc(LPTR, cb));
  if (!info) return;
  auto* entries = reinterpret_cast<DeviceProfileEntry*>(info + 1);
  info->dwRgbCount = rgb;
  info->pRgb = entries;
  info->dwSimulationCount = printer;
  info->pSimulation = entries + rgb;
  info->dwDestinationCount = printer;
  info->pDestination = entries + rgb + printer;
  static const struct {
    const char* web;
    const char* keyword;
  } kLocations[] = {
      {"DownloadHdd", "Prof_HDD"}, {"DownloadFlashRom", "Prof_Flash"}, {"DownloadRam", "Prof_Memory"}};
  DWORD r = 0, p = 0;
  for (LONG k = 0; k < n; ++k) {
    if (goes[k] == kDropped) continue;
    DeviceProfileEntry e;
    std::memset(&e, 0, sizeof e);
    CHAR text[65], location[33];
    field(k, 36, 64, text);
    CopyAnsiCut(e.szName, text, sizeof text, 128);
    field(k, 100, 64, text);
    CopyAnsiCut(e.szFileName, text, sizeof text, 128);
    field(k, 164, 32, location);
    // A location word outside the table leaves szLocation empty, and FillDeviceList later drops
    // that entry.
    for (const auto& l : kLocations)
      if (!std::strcmp(location, l.web)) CopyAnsiCut(e.szLocation, l.keyword, 32, 32);
    if (goes[k] == kRgb) {
      e.dwClass = PROFILE_CLASS_RGB_SOURCE;
      info->pRgb[r++] = e;
    } else {
      e.dwClass = PROFILE_CLASS_PRINTER;
      // Both arrays use the same index, so p may advance only after the second copy.
      info->pSimulation[p] = e;
      info->pDestination[p++] = e;
    }
  }
  *ppInfo = info;
}

// A null record leaves the sheet's list as it is, while a record without entries empties it. The
// two functions below behave the same way.
void FillDeviceRGBSourceList(const ProfileInfo* pInfo, LPPROPSHEETPAGEW pPage) {
  if (pInfo) FillDeviceList(RESIDENT_PROFILES_RGB_SOURCE, pInfo->pRgb, pInfo->dwRgbCount, pPage);
}
void FillDeviceSimulationList(const ProfileInfo* pInfo, LPPROPSHEETPAGEW pPage) {
  if (pInfo)
    FillDeviceList(RESIDENT_PROFILES_SIMULATION, pInfo->pSimulation, pInfo->dwSimulationCount, pPage);
}
void FillDeviceDestinationList(const ProfileInfo* pInfo, LPPROPSHEETPAGEW pPage) {
  if (pInfo)
    FillDeviceList(RESIDENT_PROFILES_DESTINATION, pInfo->pDestination, pInfo->dwDestinationCount, pPage);
}

// The answer is converted even when the read failed, so *ppInfo may be set although FALSE is
// returned, and the caller has to free it either way. On early failure *ppInfo is not written, so
// it must start as null.
BOOL FetchDevLinkProfiles(HWND hWnd, LPPROPSHEETPAGEW pPage, ProfileInfo** ppInfo) {
  SheetWorkArea* w = WorkArea(pPage);
  if (!w || !ppInfo) return FALSE;
  // Zeroed, so an answer that was never filled in states 0 rows and converts to an empty record.
  auto* answer = static_cast<BYTE*>(LocalAlloc(LPTR, DEVLINK_PROFILE_LIST_SIZE));
  if (!answer) return FALSE;
  const BOOL bRead =
      FetchDeviceProfileList(hWnd, GetSheetPrinter(pPage), static_cast<DLNKCom*>(w->SheetDLNKCom),
                             GetSheetDevOption(pPage), GetSheetOemDev(pPage), answer);
  ConvertDevLinkProfileList(answer, ppInfo);
  LocalFree(answer);
  return bRead;
}

// Refreshes the three device lists by one of two routes, chosen by the model's ColorProfileSource:
// the device link, or the device library reached through the printer's IP address. Every early
// return leaves the lists the sheet already has.
void RequestDeviceProfiles(HWND hPage, LPPROPSHEETPAGEW pPage) {
  if (!WorkArea(pPage)) return;
  if (g_pCmnDevCap && g_pCmnDevCap->ColorProfileSource) {
    // A failed read keeps the lists the sheet has rather than the empty record it converts to.
    ProfileInfo* info = nullptr;
    const BOOL bRead = FetchDevLinkProfiles(hPage, pPage, &info);
    if (info && bRead) {
      FillDeviceRGBSourceList(info, pPage);
      FillDeviceSimulationList(info, pPage);
      FillDeviceDestinationList(info, pPage);
    }
    if (info) LocalFree(info);
    return;
  }
  WCHAR printer[MAX_PATH] = {};
  if (!GetPrinterNameOf(GetSheetPrinter(pPage), printer, MAX_PATH)) return;
  CHAR address[64] = {};
  DWORD cb = 0;
  if (!QueryPrinterIpAddress(printer, address, sizeof address, &cb) || !address[0]) return;
  address[sizeof address - 1] = 0;
  auto isModelOk = reinterpret_cast<PFN_MIB_IsModelOK>(GetDeviceLibraryEntry(DEVLIB_MIB_IsModelOK));
  auto request = reinterpret_cast<PFN_MIB_ProfileRequest>(GetDeviceLibraryEntry(DEVLIB_MIB_ProfileRequest));
  auto release = reinterpret_cast<PFN_MIB_FreeProfileInfo>(GetDeviceLibraryEntry(DEVLIB_MIB_FreeProfileInfo));
  if (!isModelOk || !request || !isModelOk(address)) return;
  ProfileInfo* info = static_cast<ProfileInfo*>(request(address));
  if (!info) return;
  FillDeviceRGBSourceList(info, pPage);
  FillDeviceSimulationList(info, pPage);
  FillDeviceDestinationList(info, pPage);
  // This record was made by the library and goes back through its own function, not LocalFree as
  // above. The lists hold copies by now.
  if (release) release(info);
}

// Each pointer is freed on its own, so the stored, working and device lists must be separate
// blocks. Clearing pointers and counts makes a second call harmless and lets FillDeviceList start
// afresh.
void FreeSheetProfileLists(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* w = WorkArea(pPage);
  if (!w) return;
  for (int k = 0; k < 3; ++k) {
    if (w->apStoredProfiles[k]) LocalFree(w->apStoredProfiles[k]);
    if (w->apWorkingProfiles[k]) LocalFree(w->apWorkingProfiles[k]);
    if (w->apDeviceProfiles[k]) LocalFree(w->apDeviceProfiles[k]);
    w->apStoredProfiles[k] = w->apWorkingProfiles[k] = w->apDeviceProfiles[k] = nullptr;
    w->anPrinterProfileCount[k] = 0;
    w->anWorkingProfileCount[k] = 0;
    w->anDeviceProfileCount[k] = 0;
  }
}
