// Visual styles: the tab-page texture flags of dialogs, kept as a window property.
#include <uxtheme.h>
#include <windows.h>

namespace {
const WCHAR kThemeProp[] = u"zplat.ThemeDialogTexture";
}

ZPLAT_API HRESULT WINAPI EnableThemeDialogTexture(HWND hwnd, DWORD dwFlags) {
  if (!IsWindow(hwnd)) return E_INVALIDARG;
  SetPropW(hwnd, kThemeProp, reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(dwFlags)));
  return S_OK;
}

ZPLAT_API DWORD WINAPI ZPlatThemeDialogTexture(HWND hwnd) {
  return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(GetPropW(hwnd, kThemeProp)));
}
