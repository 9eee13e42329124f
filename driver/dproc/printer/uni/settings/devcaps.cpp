/*
 * Answers capability queries about a printer from the model's tables and its public and private
 * settings records, and detects the OS class, an Excel host and a monochrome driver.
 * DeviceCapabilitiesFor is the hub: once both records are present, it offers the query to the hook
 * in the SettingsEnv and works out an answer itself only when the hook declines. List queries
 * serve two calls, one without a buffer for the count and one that fills a buffer the caller sized
 * from it. GetOsClass gates the print-rate, staple and color answers, and ForceMonoSettings acts
 * on the verdict of IsMonoDriver. No state is kept between calls.
 */
#include "settings/devcaps.h"
#include "modeldata/spoolerinfo.h"

#include "settings/userstore.h"
#include "settings/userkey.h"

#include <winreg.h>
#include <winspool.h>

#include <cstring>
#include <vector>

#include "modeldata/capread.h"
#include "settings/fixups.h"
#include "settings/papergeometry.h"
#include "settings/paperlists.h"

using capread::EqualNoCase;

namespace {

// A printer opened by name for the length of a scope.
struct NamedPrinter {
  HANDLE h = nullptr;
  explicit NamedPrinter(LPCWSTR pszName) {
    // A failed open puts the handle back to null, so the destructor closes only what was really
    // opened.
    if (pszName && pszName[0] && !OpenPrinterW(const_cast<LPWSTR>(pszName), &h, nullptr)) h = nullptr;
  }
  ~NamedPrinter() {
    if (h) ClosePrinter(h);
  }
};

// Folds only a to z, so the result does not depend on the locale; other characters must match
// exactly. The terminator is compared too, so a prefix never equals a longer text.
bool TextEqualsNoCase16(LPCWSTR a, const char16_t* b) {
  for (;; ++a, ++b) {
    char16_t ca = *a, cb = *b;
    if (ca >= u'a' && ca <= u'z') ca = static_cast<char16_t>(ca - 32);
    if (cb >= u'a' && cb <= u'z') cb = static_cast<char16_t>(cb - 32);
    if (ca != cb) return false;
    if (!ca) return true;
  }
}

// Items of the machine row selected by the OpMachine option, for the print-rate answers.
const MachineInfoRow* MachineRows(const CMNDCDATA* pCmn) {
  return static_cast<const MachineInfoRow*>(pCmn->pMachineInfo);
}

// Starts from the rates of the capability record and lets the items of the selected machine's row
// replace them. pCmn must not be null here; the caller checks it.
DWORD PrintRateAnswer(const SettingsEnv& env, const DEVOPTION* pDevOption, WORD wIndex) {
  if (GetOsClass() < 1) return GDI_ERROR;
  const CMNDCDATA* pCmn = env.pCmn;
  LONG rate = pCmn->nDevInfo_PrintRate;
  LONG unit = pCmn->byDevInfo_PrintRateUnit;
  // A unit outside 2 to 4 becomes 1, pages per minute: both 0 and 7 end as 1.
  if (unit < 2 || unit > 4) unit = 1;
  LONG ppm = pCmn->nDevInfo_PrintRatePPM;
  LPCSTR pszMachine = GetSelectedDevOptionValue(env.pDevOptionTable, pDevOption, "OpMachine");
  const MachineInfoRow* rows = MachineRows(pCmn);
  if (pszMachine && rows) {
    // Machine names are compared whole, so that MACHINE1 never answers for MACHINE10.
    for (LONG r = 0; r < pCmn->nMachineInfoCount && rows[r].szMachine[0]; ++r) {
      if (!EqualNoCase(rows[r].szMachine, pszMachine)) continue;
      bool gave = false;
      // The items end at the row's count or at the first empty key, whichever comes first.
      for (LONG k = 0; k < rows[r].nItemCount && rows[r].pItems && rows[r].pItems[k].szKey[0]; ++k) {
        const MachineInfoItem& item = rows[r].pItems[k];
        if (wIndex == DC_PRINTRATEPPM) {
          if (EqualNoCase(item.szKey, "PrintRatePPM")) {
            ppm = StrToIntSigned(item.szValue);
            gave = true;
            // The first PrintRatePPM item wins. For the other two queries the scan runs on, since
            // rate and unit are separate items, and a later duplicate replaces an earlier one.
            break;
          }
          continue;
        }
        if (EqualNoCase(item.szKey, "PrintRate")) {
          rate = StrToIntSigned(item.szValue);
          gave = true;
        } else if (EqualNoCase(item.szKey, "PrintRateUnit")) {
          // Set before the value is checked: an unknown unit text keeps the record's unit yet
          // still counts as an answer from this row.
          gave = true;
          if (EqualNoCase(item.szValue, "CPS"))
            unit = 2;
          else if (EqualNoCase(item.szValue, "LPM"))
            unit = 3;
          else if (EqualNoCase(item.szValue, "IPM"))
            unit = 4;
          else if (EqualNoCase(item.szValue, "PPM"))
            unit = 1;
        }
      }
      // A matching row without a relevant item does not end the search, so a later row of the same
      // name can still answer.
      if (gave) break;
    }
  }
  if (wIndex == DC_PRINTRATE) return static_cast<DWORD>(rate);
  if (wIndex == DC_PRINTRATEUNIT) return static_cast<DWORD>(unit);
  return static_cast<DWORD>(ppm);
}

}  // namespace

LONG GetOsClass() {
  OSVERSIONINFOW vi;
  memset(&vi, 0, sizeof vi);
  // GetVersionExW fails unless the structure size is filled in first.
  vi.dwOSVersionInfoSize = sizeof vi;
  if (!GetVersionExW(&vi) || vi.dwPlatformId != VER_PLATFORM_WIN32_NT) return -1;
  if (vi.dwMajorVersion == 4 && vi.dwMinorVersion == 0) return 0;
  if (vi.dwMajorVersion == 5) {
    if (vi.dwMinorVersion == 0) return 1;
    if (vi.dwMinorVersion == 1) return 2;
    if (vi.dwMinorVersion == 2) return 3;
    return 4;
  }
  if (vi.dwMajorVersion >= 6) return 4;
  return -1;
}

BOOL IsExcelHost() {
  WCHAR szPath[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, szPath, MAX_PATH);
  // A result of MAX_PATH means the path was cut off, so its last component could not be relied on.
  if (!n || n >= MAX_PATH) return FALSE;
  LPCWSTR pszName = szPath;
  for (LPCWSTR p = szPath; *p; ++p)
    if (*p == u'\\' || *p == u'/') pszName = p + 1;
  return TextEqualsNoCase16(pszName, u"EXCEL.EXE");
}

// The result of the read is not checked; the value stays 0 if the read stores nothing.
DWORD GetExcelJobCtrl(const SettingsEnv& env, HANDLE hPrinter) {
  DWORD dwValue = 0;
  ReadExcelJobCtrl(env.pCmn, hPrinter, &dwValue, env.pszVendor);
  return dwValue;
}

BOOL IsMonoDriver(HANDLE hPrinter, LPCWSTR pszPrinterName) {
  // A handle passed in takes precedence and stays open for its owner; the name is opened only
  // without one, and that handle is closed on return.
  NamedPrinter opened(hPrinter ? nullptr : pszPrinterName);
  HANDLE h = hPrinter ? hPrinter : opened.h;
  if (!h) return FALSE;
  const std::vector<BYTE> block = QueryPrinterDriverInfo(h, 1, sizeof(DRIVER_INFO_1W));
  const DRIVER_INFO_1W* pInfo = InfoRecord<DRIVER_INFO_1W>(block);
  if (!pInfo || !pInfo->pName) return FALSE;
  LPCWSTR pszName = pInfo->pName;
  int n = lstrlenW(pszName);
  // The driver name must end in exactly "Mono", case included. The length test comes first so that
  // a shorter name is not read before its start.
  return n >= 4 && memcmp(pszName + n - 4, u"Mono", 4 * sizeof(WCHAR)) == 0;
}

// Returns FALSE with the record untouched when the driver is not monochrome. The two overlay
// colors take 2 where the other fields take 1.
BOOL ForceMonoSettings(OEMDEV* pOemDev, HANDLE hPrinter, LPCWSTR pszPrinterName) {
  if (!pOemDev || !IsMonoDriver(hPrinter, pszPrinterName)) return FALSE;
  pOemDev->nColorMode = 1;
  pOemDev->nCPE_CP_Color = 1;
  pOemDev->nCPE_SS_Color = 1;
  pOemDev->DateTimePageNo.nDT_Color = 1;
  pOemDev->DateTimePageNo.nPN_PrintNumColor = 1;
  pOemDev->nHFE_TextColor = 1;
  pOemDev->DevOvlInfo.DevOvlSurface.nDevOvlColor = 2;
  pOemDev->DevOvlInfo.DevOvlBack.nDevOvlColor = 2;
  return TRUE;
}

WORD DevCap_GetMaxCopies(const SettingsEnv& env) {
  // A model without a copies range still allows copies.
  if (!env.pCmn || !env.pCmn->sCopiesMax) return 9999;
  return env.pCmn->sCopiesMax;
}

// A row with value 0 ends the table, so looking up 0 gives -1.
LONG FindMediaTypeIndex(const SettingsEnv& env, LONG nMediaType) {
  if (!env.pCmn || !env.pCmn->pMediaType) return -1;
  const auto* rows = static_cast<const OptionTextEntry*>(env.pCmn->pMediaType);
  for (LONG i = 0; rows[i].head.nValue; ++i)
    if (rows[i].head.nValue == nMediaType) return i;
  return -1;
}

DWORD DeviceCapabilitiesFor(const SettingsEnv& env, const DEVMODEW* pPublic, const OEMDEV* pOemDev,
                            const DEVDMODE* pDevDMode, WORD wIndex, void* pOutput, HANDLE hPrinterOverride) {
  if (!pPublic || !pOemDev) return GDI_ERROR;
  const DEVOPTION* pDevOption = pDevDMode ? &pDevDMode->DevOption : nullptr;
  if (env.pfnDeviceCapabilities) {
    // Preset to -1, which equals GDI_ERROR as a DWORD, so a hook that reports success without
    // storing an answer yields an error.
    INT answer = -1;
    if (env.pfnDeviceCapabilities(env.pCmn, env.pDevOptionTable, pOemDev, pDevOption, wIndex, pOutput,
                                  &answer))
      return static_cast<DWORD>(answer);
  }
  const CMNDCDATA* pCmn = env.pCmn;
  PaperListContext papers = {pCmn, env.pDevOptionTable, pOemDev, pDevOption, hPrinterOverride};
  switch (wIndex) {
    case DC_FIELDS:
      return pPublic->dmFields;
    case DC_PAPERS:
    case DC_PAPERSIZE:
    case DC_PAPERNAMES:
    case DC_MEDIAREADY: {
      // Cleared before the count is taken, so that the count and the names come from the same
      // context.
      if (wIndex == DC_MEDIAREADY) papers.hPrinterOverride = nullptr;
      LONG n = GetPublicPaperCount(papers);
      if (pOutput) {
        for (LONG i = 0; i < n; ++i) {
          if (wIndex == DC_PAPERS) {
            static_cast<WORD*>(pOutput)[i] = static_cast<WORD>(GetPublicPaperCode(papers, i));
          } else if (wIndex == DC_PAPERSIZE) {
            LONG w = 0, l = 0;
            GetPublicPaperSize(papers, i, &w, &l);
            static_cast<POINT*>(pOutput)[i] = {w, l};
          } else {
            // Names sit in fixed slots of 64 characters, so name 2 starts at character 128.
            // Clearing the slot first leaves no stale text behind a short name.
            WCHAR* pName = static_cast<WCHAR*>(pOutput) + 64 * i;
            memset(pName, 0, 64 * sizeof(WCHAR));
            GetPublicPaperName(papers, i, pName, 64);
          }
        }
      }
      return static_cast<DWORD>(n);
    }
    case DC_MINEXTENT:
    case DC_MAXEXTENT: {
      SIZE32 mn, mx;
      GetUserPaperRangeAll(pDevOption, env.pDevOptionTable, pCmn, &mn, &mx);
      const SIZE32& s = wIndex == DC_MINEXTENT ? mn : mx;
      if (pOutput) *static_cast<POINT*>(pOutput) = {s.cx, s.cy};
      // Width goes in the low word and length in the high word: 2100 by 2970 gives 0x0B9A0834.
      // Each is cut to 16 bits here, while the POINT keeps the full values.
      return (static_cast<DWORD>(s.cx) & 0xFFFF) | ((static_cast<DWORD>(s.cy) & 0xFFFF) << 16);
    }
    case DC_DUPLEX:
    case DC_COLLATE:
      return 1;
    case DC_SIZE:
      return pPublic->dmSize;
    case DC_EXTRA:
      return pPublic->dmDriverExtra;
    case DC_VERSION:
      return pPublic->dmSpecVersion;
    case DC_DRIVER:
      return pPublic->dmDriverVersion;
    case DC_ENUMRESOLUTIONS: {
      std::vector<LONG> pairs;
      if (pCmn && pCmn->pResolution)
        for (const auto* row = static_cast<const ResolutionEntry*>(pCmn->pResolution); row->head.szKeyword[0];
             ++row) {
          LONG x = static_cast<SHORT>(row->wResoH), y = static_cast<SHORT>(row->wResoV);
          bool seen = false;
          // The list is flat, x then y, hence the step of 2. Rows repeating a resolution are
          // dropped, so two 600 by 600 rows give four bytes of x, four of y and a count of 1.
          for (size_t k = 0; k < pairs.size(); k += 2) seen = seen || (pairs[k] == x && pairs[k + 1] == y);
          if (!seen) {
            pairs.push_back(x);
            pairs.push_back(y);
          }
        }
      if (pOutput && !pairs.empty()) memcpy(pOutput, pairs.data(), pairs.size() * sizeof(LONG));
      return static_cast<DWORD>(pairs.size() / 2);
    }
    case DC_TRUETYPE:
      return pOemDev->nTTFont == 0 ? DCTT_SUBDEV : (pOemDev->nTTFont == 1 ? DCTT_DOWNLOAD : 0);
    case DC_ORIENTATION:
      return pOemDev->bRotate270 ? 270 : 90;
    case DC_COPIES:
      return DevCap_GetMaxCopies(env);
    case DC_PRINTRATE:
    case DC_PRINTRATEUNIT:
    case DC_PRINTRATEPPM:
      // PrintRateAnswer reads the capability record without a check of its own.
      if (!pCmn) return GDI_ERROR;
      return PrintRateAnswer(env, pDevOption, wIndex);
    case DC_STAPLE:
      // Windows NT 4.0 and an unknown system get 0 here, whereas the print-rate queries give them
      // GDI_ERROR.
      return (GetOsClass() >= 1 && pCmn && pCmn->bDevInfo_Staple) ? 1 : 0;
    case DC_COLORDEVICE:
      return (GetOsClass() >= 1 && pCmn && pCmn->bDevInfo_ColorDevice) ? 1 : 0;
    case DC_MEDIATYPENAMES:
    case DC_MEDIATYPES: {
      DWORD n = 0;
      if (pCmn && pCmn->pMediaType) {
        // The count advances with or without a buffer, and the order is that of the table, so
        // entry n matches the index FindMediaTypeIndex returns for the same value, if values are
        // unique.
        for (const auto* row = static_cast<const OptionTextEntry*>(pCmn->pMediaType); row->head.nValue;
             ++row, ++n) {
          if (!pOutput) continue;
          if (wIndex == DC_MEDIATYPES) {
            static_cast<DWORD*>(pOutput)[n] = static_cast<DWORD>(row->head.nValue);
          } else {
            WCHAR* pName = static_cast<WCHAR*>(pOutput) + 64 * n;
            memset(pName, 0, 64 * sizeof(WCHAR));
            // Copies at most OPTION_SHORT_NAME_SIZE - 1 characters and always terminates.
            lstrcpynW(pName, row->head.szName, OPTION_SHORT_NAME_SIZE);
          }
        }
      }
      return n;
    }
    // An index without a case above is an error unless the hook has already answered it.
    default:
      return GDI_ERROR;
  }
}
