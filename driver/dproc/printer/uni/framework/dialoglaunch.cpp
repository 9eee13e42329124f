#include "framework/dialoglaunch.h"

#include <prsht.h>

#include <cstring>
#include <string>

#include "pages/mytabhost.h"
#include "settings/ruleenv.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startup.h"

namespace {

constexpr DWORD kStandardFixed = 18;
constexpr DWORD kExtendedFixed = 26;
constexpr DWORD kDsContextHelp = 0x2000;

WORD ReadWord(const BYTE* p) {
  WORD w;
  std::memcpy(&w, p, 2);
  return w;
}
DWORD ReadDword(const BYTE* p) {
  DWORD d;
  std::memcpy(&d, p, 4);
  return d;
}
void WriteWord(BYTE* p, WORD w) {
  std::memcpy(p, &w, 2);
}

bool IsExtended(const BYTE* t, DWORD size) {
  return size >= 4 && ReadWord(t + 2) == 0xFFFF;
}

DWORD AlignUp4(DWORD off) {
  return (off + 3) & ~3u;
}

// Steps over a zero-terminated UTF-16 string at off; false when it runs past size.
bool SkipString(const BYTE* t, DWORD size, DWORD& off) {
  for (;;) {
    if (off + 2 > size) return false;
    WORD c = ReadWord(t + off);
    off += 2;
    if (c == 0) return true;
  }
}
// Menu or class: 0, 0xFFFF and an ordinal, or a string.
bool SkipNameOrOrdinal(const BYTE* t, DWORD size, DWORD& off) {
  if (off + 2 > size) return false;
  WORD first = ReadWord(t + off);
  if (first == 0) {
    off += 2;
    return true;
  }
  if (first == 0xFFFF) {
    off += 4;
    return off <= size;
  }
  return SkipString(t, size, off);
}

// Menu, class and title after the fixed part; off is left at the font fields.
bool SkipHeaderNames(const BYTE* t, DWORD size, DWORD& off) {
  return SkipNameOrOrdinal(t, size, off) && SkipNameOrOrdinal(t, size, off) && SkipString(t, size, off);
}

// Rewrites the copy's font: fontFixed is the length of the fields before the face (2 standard, 6
// extended), writeFixed puts the new ones in place.
template <typename WriteFixed>
void RewriteFont(BYTE* copy, const BYTE* t, DWORD size, DWORD fixed, DWORD style, DWORD fontFixed,
                 const WCHAR* face, WriteFixed writeFixed) {
  if (!(style & DS_SETFONT)) return;
  DWORD off = fixed;
  if (!SkipHeaderNames(t, size, off)) return;
  DWORD tOff = off + fontFixed;
  if (!SkipString(t, size, tOff)) return;
  DWORD itemsAt = AlignUp4(tOff);
  DWORD itemsLen = itemsAt < size ? size - itemsAt : 0;
  size_t faceLen = std::char_traits<char16_t>::length(face);
  DWORD cOff = AlignUp4(off + fontFixed + static_cast<DWORD>(faceLen + 1) * 2);
  if (static_cast<size_t>(cOff) + itemsLen > static_cast<size_t>(size) * 2) return;
  // Items first (the regions may overlap), then the font fields in front of them.
  std::memmove(copy + cOff, t + itemsAt, itemsLen);
  writeFixed(copy + off);
  std::memcpy(copy + off + fontFixed, face, (faceLen + 1) * 2);
  for (DWORD p = off + fontFixed + static_cast<DWORD>(faceLen + 1) * 2; p < cOff; ++p) copy[p] = 0;
}

bool ItemsWellFormed(const BYTE* t, DWORD size, DWORD off, WORD count, bool extended) {
  for (WORD i = 0; i < count; ++i) {
    off = AlignUp4(off) + (extended ? 24 : 18);
    if (off > size) return false;
    if (!SkipNameOrOrdinal(t, size, off) || !SkipNameOrOrdinal(t, size, off)) return false;
    if (off + 2 > size) return false;
    off += 2 + ReadWord(t + off);
    if (off > size) return false;
  }
  return true;
}

// ZEDQ_PRC's activation context, entered for the life of the object.
class ModuleActivation {
 public:
  ModuleActivation() {
    ACTCTXW actctx = {};
    actctx.cbSize = sizeof actctx;
    actctx.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    actctx.hModule = GetModuleInst();
    actctx.lpResourceName = MAKEINTRESOURCEW(2);
    context_ = CreateActCtxW(&actctx);
    active_ = context_ != INVALID_HANDLE_VALUE && context_ && ActivateActCtx(context_, &cookie_);
  }
  ~ModuleActivation() {
    DWORD error = GetLastError();
    if (active_) DeactivateActCtx(0, cookie_);
    if (context_ != INVALID_HANDLE_VALUE && context_) ReleaseActCtx(context_);
    SetLastError(error);
  }
  bool active() const { return active_; }

 private:
  HANDLE context_ = INVALID_HANDLE_VALUE;
  ULONG_PTR cookie_ = 0;
  bool active_ = false;
};

bool IsNonNtPlatform() {
  OSVERSIONINFOW info;
  std::memset(&info, 0, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) && info.dwPlatformId != VER_PLATFORM_WIN32_NT;
}

// The resource's bytes when the template is well formed (a damaged one is left to the window
// system, which refuses it), with its size.
const BYTE* LockTemplate(HINSTANCE hModule, int nTemplateId, DWORD* pSize) {
  HRSRC res = FindResourceW(hModule, MAKEINTRESOURCEW(nTemplateId & 0xFFFF), RT_DIALOG);
  if (!res) return nullptr;
  DWORD size = SizeofResource(hModule, res);
  HGLOBAL loaded = size ? LoadResource(hModule, res) : nullptr;
  const auto* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  if (!data || !IsDialogTemplateWellFormed(data, size)) return nullptr;
  *pSize = size;
  return data;
}

// A buffer with the rewritten template of the non-NT systems; null when none could be made.
BYTE* LoadRewrittenTemplate(HINSTANCE hModule, int nTemplateId) {
  DWORD size = 0;
  if (!LockTemplate(hModule, nTemplateId, &size)) return nullptr;
  UINT need = LoadDialogTemplate(hModule, nTemplateId, nullptr, 0);
  if (!need) return nullptr;
  auto* copy = static_cast<BYTE*>(GlobalAlloc(GPTR, need));
  if (copy && !LoadDialogTemplate(hModule, nTemplateId, copy, need)) {
    GlobalFree(copy);
    copy = nullptr;
  }
  return copy;
}

}  // namespace

void GetDialogFontInfo(WORD* pwPointSize, LPWSTR pszFace, int cchFace, LOGFONTW* pLogFont) {
  LOGFONTW lf = {};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  if (pszFace && cchFace > 0) {
    int i = 0;
    for (; i < cchFace - 1 && lf.lfFaceName[i]; ++i) pszFace[i] = lf.lfFaceName[i];
    pszFace[i] = 0;
  }
  if (pLogFont) *pLogFont = lf;
  if (pwPointSize) {
    *pwPointSize = 0;
    if (HDC dc = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr)) {
      SetMapMode(dc, MM_TWIPS);
      POINT pt = {0, lf.lfHeight};
      DPtoLP(dc, &pt, 1);
      *pwPointSize = static_cast<WORD>((pt.y < 0 ? -pt.y : pt.y) / 20);
      DeleteDC(dc);
    }
  }
}

void SetTemplateFont(BYTE* pCopy, const BYTE* pTemplate, DWORD cbTemplate) {
  if (!pCopy || !pTemplate || cbTemplate < kStandardFixed) return;
  WORD point = 0;
  WCHAR face[33];
  GetDialogFontInfo(&point, face, 33, nullptr);
  RewriteFont(pCopy, pTemplate, cbTemplate, kStandardFixed, ReadDword(pTemplate), 2, face,
              [&](BYTE* p) { WriteWord(p, point); });
}

void SetTemplateFontEx(BYTE* pCopy, const BYTE* pTemplate, DWORD cbTemplate) {
  if (!pCopy || !pTemplate || cbTemplate < kExtendedFixed) return;
  WORD point = 0;
  WCHAR face[33];
  LOGFONTW lf = {};
  GetDialogFontInfo(&point, face, 33, &lf);
  RewriteFont(pCopy, pTemplate, cbTemplate, kExtendedFixed, ReadDword(pTemplate + 12), 6, face, [&](BYTE* p) {
    WriteWord(p, point);
    WriteWord(p + 2, static_cast<WORD>(lf.lfWeight));
    p[4] = lf.lfItalic;
    p[5] = lf.lfCharSet;
  });
}

void CopyDialogTemplate(const void* pResource, DWORD cbResource, void* pBuffer) {
  const auto* t = static_cast<const BYTE*>(pResource);
  auto* copy = static_cast<BYTE*>(pBuffer);
  std::memcpy(copy, t, cbResource);
  if (IsExtended(t, cbResource))
    SetTemplateFontEx(copy, t, cbResource);
  else
    SetTemplateFont(copy, t, cbResource);
}

UINT LoadDialogTemplate(HINSTANCE hModule, int nTemplateId, void* pBuffer, UINT cbBuffer) {
  HRSRC res = FindResourceW(hModule, MAKEINTRESOURCEW(nTemplateId & 0xFFFF), RT_DIALOG);
  if (!res) return 0;
  DWORD size = SizeofResource(hModule, res);
  HGLOBAL loaded = size ? LoadResource(hModule, res) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return 0;
  UINT need = size * 2;
  if (pBuffer && cbBuffer >= need) CopyDialogTemplate(data, size, pBuffer);
  return need;
}

BOOL IsDialogTemplateWellFormed(const BYTE* t, DWORD size) {
  if (!t) return FALSE;
  bool extended = IsExtended(t, size);
  DWORD fixed = extended ? kExtendedFixed : kStandardFixed;
  if (size < fixed) return FALSE;
  DWORD style = ReadDword(t + (extended ? 12 : 0));
  WORD count = ReadWord(t + (extended ? 16 : 8));
  DWORD off = fixed;
  if (!SkipHeaderNames(t, size, off)) return FALSE;
  if (style & DS_SETFONT) {
    off += extended ? 6 : 2;
    if (!SkipString(t, size, off)) return FALSE;
  }
  return ItemsWellFormed(t, size, off, count, extended);
}

HWND MyCreateDialog(HWND hParent, int nTemplateId, DLGPROC pfnProc, LPARAM lParam) {
  HINSTANCE module = GetDlgResInst();
  ModuleActivation activation;
  if (!activation.active()) return nullptr;
  if (IsNonNtPlatform()) {
    if (BYTE* copy = LoadRewrittenTemplate(module, nTemplateId)) {
      HWND h = CreateDialogIndirectParamW(module, reinterpret_cast<LPCDLGTEMPLATEW>(copy), hParent, pfnProc,
                                          lParam);
      GlobalFree(copy);
      return h;
    }
  }
  return CreateDialogParamW(module, MAKEINTRESOURCEW(nTemplateId & 0xFFFF), hParent, pfnProc, lParam);
}

INT_PTR WINAPI MyDialogBox(HINSTANCE hModule, HWND hParent, int nTemplateId, DLGPROC pfnProc,
                           LPARAM lContext) {
  // 1. The page behind the context.
  LPPROPSHEETPAGEW page = nullptr;
  if (nTemplateId == 170) {
    if (lContext) page = *reinterpret_cast<LPPROPSHEETPAGEW*>(lContext);
  } else if (nTemplateId != 199 && nTemplateId != 2171 && nTemplateId != 2178 && nTemplateId != 3229) {
    page = reinterpret_cast<LPPROPSHEETPAGEW>(lContext);
  }
  // 2. Hide the My Tab hosting state while the dialog runs.
  SheetWorkArea* work = page ? GetSheetWorkArea(page) : nullptr;
  DWORD savedTag = 0;
  if (work && work->pMyTabHost) {
    savedTag = work->pMyTabHost->dwTag;
    work->pMyTabHost->dwTag = 0;
    work->pMyTabHost->dwPopupOpen = 1;
  }
  // 3. The template as this system wants it.
  BYTE* copy = nullptr;
  if (IsNonNtPlatform()) {
    copy = LoadRewrittenTemplate(hModule, nTemplateId);
  } else if (IsVistaOrLater()) {
    DWORD size = 0;
    if (const BYTE* data = LockTemplate(hModule, nTemplateId, &size)) {
      copy = static_cast<BYTE*>(GlobalAlloc(GPTR, size * 2));
      if (copy) {
        std::memcpy(copy, data, size);
        if (!IsExtended(copy, size)) {
          DWORD style = ReadDword(copy) & ~kDsContextHelp;
          std::memcpy(copy, &style, 4);
        }
      }
    }
  }
  // 4. Run it in the module's activation context.
  INT_PTR result = -1;
  {
    ModuleActivation activation;
    if (activation.active()) {
      result =
          copy ? DialogBoxIndirectParamW(hModule, reinterpret_cast<LPCDLGTEMPLATEW>(copy), hParent, pfnProc,
                                         lContext)
               : DialogBoxParamW(hModule, MAKEINTRESOURCEW(nTemplateId & 0xFFFF), hParent, pfnProc, lContext);
    }
  }
  // 5. and 6.
  DWORD error = GetLastError();
  if (copy) GlobalFree(copy);
  if (work && work->pMyTabHost) {
    work->pMyTabHost->dwTag = savedTag;
    work->pMyTabHost->dwPopupOpen = 0;
  }
  SetLastError(error);
  return result;
}
