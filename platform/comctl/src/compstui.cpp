// CommonPropertySheetUIW: runs a sheet procedure through its reasons (INIT, GET_INFO_HEADER,
// SET_RESULT, DESTROY), collects the pages it adds through the PFNCOMPROPSHEET callback and shows
// them in the headless property sheet.
#include <algorithm>
#include <compstui.h>
#include <string>
#include <vector>
#include <zplat/propsheet.h>

#include "comctl_internal.h"

namespace zcc {
namespace {

struct ComSheet {
  PFNPROPSHEETUI pfn = nullptr;
  PROPSHEETUI_INFO info{};
  std::vector<HPROPSHEETPAGE> pages;
  int start = 0;
};

std::vector<ComSheet*>& Live() {
  static std::vector<ComSheet*> v;
  return v;
}

ComSheet* Find(HANDLE h) {
  for (ComSheet* s : Live())
    if (s == (ComSheet*)h) return s;
  return nullptr;
}

LONG_PTR CALLBACK ComPropSheet(HANDLE h, UINT fn, LPARAM l1, LPARAM l2) {
  ComSheet* s = Find(h);
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (fn) {
    case CPSFUNC_ADD_HPROPSHEETPAGE:
      if (!l1) return 0;
      s->pages.push_back((HPROPSHEETPAGE)l1);
      return l1;  // the page's handle for later calls
    case CPSFUNC_ADD_PROPSHEETPAGEW: {
      HPROPSHEETPAGE p = CreatePropertySheetPageW((LPCPROPSHEETPAGEW)l1);
      if (p) s->pages.push_back(p);
      return (LONG_PTR)p;
    }
    case CPSFUNC_SET_HSTARTPAGE: {
      auto it = std::find(s->pages.begin(), s->pages.end(), (HPROPSHEETPAGE)l1);
      if (it == s->pages.end()) return 0;
      s->start = (int)(it - s->pages.begin());
      return 1;
    }
    case CPSFUNC_GET_PAGECOUNT: return (LONG_PTR)s->pages.size();
    case CPSFUNC_SET_RESULT: {
      // The sheet procedure hears the result through its SET_RESULT reason.
      SETRESULT_INFO sr{sizeof(SETRESULT_INFO), 0, (HANDLE)l1, (LRESULT)l2};
      s->info.Reason = PROPSHEETUI_REASON_SET_RESULT;
      s->pfn(&s->info, (LPARAM)&sr);
      return 1;
    }
    default:
      // Pages described as item trees are not drawn by this sheet.
      SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
      return 0;
  }
}

// The printer whose sheet this thread is opening (set by the spooler), and the sheet's kind.
thread_local std::u16string tSheetPrinter;
thread_local int tSheetKind = 0;

// The library's own strings that a sheet procedure may name as its title.
constexpr UINT kCpsuiStringFirst = 64700;
constexpr UINT kCpsuiStringLast = 64999;
std::u16string LibraryString(UINT id) {
  return id == 64717 ? u"Printer" : u"";  // IDS_CPSUI_PRINTER
}

// The sheet's title bar text from the header the sheet procedure filled in, as the library forms it:
// the title (a string, or a string resource of the caller or of the library), "Default" after it
// with PSUIHDRF_DEFTITLE and "Properties" last with PSUIHDRF_PROPTITLE; PSUIHDRF_EXACT_PTITLE takes
// the title as it stands. A printer's sheet without a title of its own is named after the printer,
// "Printing Preferences" for the document sheet.
std::u16string SheetTitle(const PROPSHEETUI_INFO_HEADER& hdr) {
  std::u16string title;
  bool generic = !hdr.pTitle;
  if (hdr.pTitle && !IS_INTRESOURCE(hdr.pTitle)) {
    title = Text(hdr.pTitle);
  } else if (hdr.pTitle) {
    const UINT id = (UINT)(ULONG_PTR)hdr.pTitle;
    if (id >= kCpsuiStringFirst && id <= kCpsuiStringLast) {
      title = LibraryString(id);
      generic = true;
    } else {
      WCHAR buf[256];
      const int n = LoadStringW(hdr.hInst, id, buf, 256);
      title.assign(buf, buf + std::max(0, n));
    }
  }
  if (hdr.Flags & PSUIHDRF_EXACT_PTITLE) return title;
  const bool printerSheet = !tSheetPrinter.empty() && tSheetKind != 0;
  if (printerSheet && (generic || title.empty())) title = tSheetPrinter;
  if (title.empty()) return title;
  if (hdr.Flags & PSUIHDRF_DEFTITLE) title += u" Default";
  if (hdr.Flags & PSUIHDRF_PROPTITLE)
    title += printerSheet && tSheetKind == ZPLAT_SHEET_DOCUMENT ? u" Printing Preferences" : u" Properties";
  return title;
}

}  // namespace
}  // namespace zcc

using namespace zcc;

ZPLAT_API void ZPlatSetSheetPrinter(const WCHAR* printerName, int kind) {
  tSheetPrinter = printerName ? Text(printerName) : u"";
  tSheetKind = printerName ? kind : 0;
}

ZPLAT_API LONG WINAPI CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI pfn, LPARAM lParam, LPDWORD pResult) {
  if (!pfn) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERR_CPSUI_GETLASTERROR;
  }
  EnsureClasses();
  ComSheet* s = new ComSheet;
  s->pfn = pfn;
  s->info.cbSize = sizeof(PROPSHEETUI_INFO);
  s->info.Version = PROPSHEETUI_INFO_VERSION;
  s->info.Reason = PROPSHEETUI_REASON_INIT;
  s->info.hComPropSheet = (HANDLE)s;
  s->info.pfnComPropSheet = ComPropSheet;
  s->info.lParamInit = lParam;
  s->info.Result = CPSUI_CANCEL;
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    Live().push_back(s);
  }
  auto finish = [&](LONG rc) {
    {
      std::lock_guard<std::recursive_mutex> g(Lock());
      std::erase(Live(), s);
    }
    delete s;
    return rc;
  };
  if (pfn(&s->info, lParam) <= 0) {
    for (HPROPSHEETPAGE p : s->pages) DestroyPropertySheetPage(p);
    return finish(ERR_CPSUI_GETLASTERROR);
  }
  PROPSHEETUI_INFO_HEADER hdr{sizeof(PROPSHEETUI_INFO_HEADER), 0, nullptr, owner, nullptr, {}};
  s->info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  pfn(&s->info, (LPARAM)&hdr);
  LONG rc = CPSUI_CANCEL;
  if (s->pages.empty()) {
    rc = ERR_CPSUI_NO_PROPSHEETPAGE;
  } else {
    PROPSHEETHEADERW psh{};
    psh.dwSize = sizeof(psh);
    psh.dwFlags = (hdr.Flags & PSUIHDRF_NOAPPLYNOW) ? PSH_NOAPPLYNOW : 0;
    psh.hwndParent = owner;
    psh.hInstance = hdr.hInst;
    const std::u16string title = SheetTitle(hdr);  // complete: the sheet adds nothing to it
    psh.pszCaption = (LPCWSTR)title.c_str();
    psh.nPages = (UINT)s->pages.size();
    psh.nStartPage = (UINT)s->start;
    psh.phpage = s->pages.data();
    INT_PTR r = PropertySheetW(&psh);  // the sheet frees the pages
    s->pages.clear();
    rc = r < 0 ? ERR_CPSUI_CREATEPROPPAGE_FAILED : r > 0 ? CPSUI_OK : CPSUI_CANCEL;
  }
  s->info.Reason = PROPSHEETUI_REASON_DESTROY;
  pfn(&s->info, rc == CPSUI_OK ? TRUE : FALSE);
  if (pResult) *pResult = (DWORD)s->info.Result;
  return finish(rc);
}
